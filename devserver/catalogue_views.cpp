/*
 * Filters and sorts the catalogue's titles into lists of ids, and fills the channel pages,
 * banners, rankings and search choices of the same Catalogue from them. Title lists come from
 * select, which takes a predicate, an order and an optional limit, so most pages differ only in
 * those arguments. The three builders read titles and channels and write separate fields, so none
 * depends on another's result. The lists are snapshots: a title whose hits, score or date changes
 * later keeps its old place in them.
 */
#include "devserver/catalogue_views.h"

#include <algorithm>
#include <functional>

namespace vesnor::devserver {

namespace {

using Pred = std::function<bool(const Title&)>;
using Order = std::function<bool(const Title&, const Title&)>;

// The orders compare with a strict >, because std::stable_sort needs a strict ordering. Titles
// with equal hits keep their catalogue order.
const Order byHits = [](const Title& a, const Title& b) { return a.hits > b.hits; };
const Order byUpdate = [](const Title& a, const Title& b) { return a.updated > b.updated; };
// Equal scores fall back to the lower id, so 8.5 with id 3 comes before 8.5 with id 7 wherever
// they stand in the catalogue.
const Order byScore = [](const Title& a, const Title& b) {
    return a.score != b.score ? a.score > b.score : a.id < b.id;
};

// Returns the ids of the titles that pass pred, in the given order. A negative limit means no
// limit, and 0 gives an empty list.
QList<qint64> select(const Catalogue& cat, const Pred& pred, const Order& order, int limit = -1)
{
    // Pointers are sorted rather than the titles themselves. They point into cat.titles, so pred
    // and order must not change that list.
    QList<const Title*> found;
    for (const Title& t : cat.titles)
        if (pred(t))
            found.append(&t);
    std::stable_sort(found.begin(), found.end(), [&](const Title* a, const Title* b) { return order(*a, *b); });
    QList<qint64> ids;
    for (const Title* t : found) {
        // The cut comes after the sort; stopping the search early would keep the first matches
        // instead of the best ones.
        if (limit >= 0 && ids.size() >= limit)
            break;
        ids.append(t->id);
    }
    return ids;
}

// Returns up to count genres of one channel, the most frequent first. Titles are matched on
// channelPid, but buildRanks passes a type id here, so for the types it ranks the two numbers have
// to agree.
QStringList topGenres(const Catalogue& cat, int pid, int count)
{
    QMap<QString, int> counts;
    for (const Title& t : cat.titles)
        if (t.channelPid == pid)
            ++counts[t.genre];
    // QMap hands out its keys sorted, and the stable sort keeps that order between genres with
    // equal counts, so the result is the same on every run.
    QStringList genres = counts.keys();
    std::stable_sort(genres.begin(), genres.end(),
                     [&](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    return genres.mid(0, count);
}

// Gives each channel with an empty type its sections and banners, both stored under the channel's
// pid.
void buildChannelPages(Catalogue& cat)
{
    for (const Channel& channel : cat.channels) {
        if (!channel.type.isEmpty())
            continue; // game channels have no home page
        const int pid = channel.pid;
        const Pred inChannel = [pid](const Title& t) { return t.channelPid == pid; };
        QList<Section> sections;
        // Builds one section and appends it only if it has titles, so a channel without titles
        // ends up with an empty section list. The full selection goes into more, and cards is its
        // first 12 entries.
        auto add = [&](const QString& showId, const QString& title, const QString& tag, const Pred& pred,
                       const Order& order) {
            Section s;
            s.showId = showId;
            s.pid = pid;
            s.title = title;
            s.tag = tag;
            s.more = select(cat, pred, order);
            s.cards = s.more.mid(0, 12);
            if (!s.cards.isEmpty())
                sections.append(s);
        };
        // The first section is the channel's choice list (no module ids), the others are modules.
        add(QString(), QStringLiteral("精选推荐"), QStringLiteral("推荐"), inChannel, byHits);
        add(QStringLiteral("%1001").arg(pid), QStringLiteral("最近更新"), QStringLiteral("最新"), inChannel, byUpdate);
        add(QStringLiteral("%1002").arg(pid), QStringLiteral("高分佳作"), QStringLiteral("高分"), inChannel, byScore);
        int n = 3;
        for (const QString& genre : topGenres(cat, pid, 2)) {
            // The counter starts at 3 and is padded to three digits: for pid 2 the two genre
            // sections get the ids 2003 and 2004. The lambda copies pid and genre, since genre is
            // only the loop's reference.
            add(QStringLiteral("%1%2").arg(pid).arg(n++, 3, 10, QLatin1Char('0')), genre + QStringLiteral("专区"),
                genre, [pid, genre](const Title& t) { return t.channelPid == pid && t.genre == genre; }, byHits);
        }
        cat.sections.insert(pid, sections);

        // Banners of every jump type: the first two open titles, the others web pages.
        QList<Banner> banners;
        // Titles that are previewOnly are left out here, though the sections above may list them.
        const QList<qint64> top = select(cat, [pid](const Title& t) { return t.channelPid == pid && !t.previewOnly(); },
                                         byHits, 2);
        // Each channel numbers its banners from its own hundred. With two title banners, pid 1
        // uses 101 to 106; with fewer titles the web banners move down. A channel must stay below
        // 100 banners or its ids run into the next pid's.
        int bannerId = pid * 100;
        for (qint64 vodId : top) {
            const Title* t = cat.title(vodId);
            banners.append({++bannerId, pid, t->name, t->tagline, 1, vodId});
        }
        const struct {
            int type;
            const char* title;
            const char* content;
        } webBanners[] = {
            {3, "会员活动：邀请好友得免广告", "活动页面"},
            {13, "独家专题：年度片单", "专题页面"},
            {21, "官方公告", "公告页面"},
            {103, "下载手机版", "下载页面"},
        };
        // Web banners carry 0 in the place where title banners have their title id.
        for (const auto& w : webBanners)
            banners.append({++bannerId, pid, QString::fromUtf8(w.title), QString::fromUtf8(w.content), w.type, 0});
        cat.banners.insert(pid, banners);
    }
}

// Fills cat.ranks, keyed by cateId, and then the discover page's lists, which refer to rankings by
// that number.
void buildRanks(Catalogue& cat, const QDateTime& now)
{
    // Stores one ranking and, for a non-zero parent, adds it to the parent's subCategories. The
    // parent has to be added first: a later insert under its id would replace the entry and lose
    // the children, and the lookup by [] would create a blank one.
    auto addRank = [&](int cateId, const QString& name, int parent, const QList<qint64>& entries) {
        RankCategory rank;
        rank.cateId = cateId;
        rank.name = name;
        rank.parent = parent;
        rank.entries = entries;
        cat.ranks.insert(cateId, rank);
        if (parent != 0)
            cat.ranks[parent].subCategories.append(cateId);
    };
    const struct {
        int cateId;
        const char* name;
        int typeId;
    } byType[] = {{101, "电影热榜", Film}, {102, "电视剧热榜", Series}, {103, "综艺热榜", Variety},
                  {104, "动漫热榜", Animation}, {107, "短剧热榜", ShortDrama}};
    for (const auto& r : byType) {
        const int typeId = r.typeId;
        addRank(r.cateId, QString::fromUtf8(r.name), 0,
                select(cat, [typeId](const Title& t) { return t.typeId == typeId; }, byHits, 50));
    }
    addRank(105, QStringLiteral("高分榜"), 0,
            select(cat, [](const Title& t) { return t.typeId != ShortDrama; }, byScore, 50));
    // The comparison below is strict, so a title updated exactly seven days before now is already
    // out.
    const QDateTime weekAgo = now.addDays(-7);
    addRank(106, QStringLiteral("新片榜"), 0,
            select(cat, [weekAgo](const Title& t) { return t.updated > weekAgo && t.typeId != ShortDrama; },
                   byUpdate, 40));
    // Takes titles whose hit count divides by three: 300 qualifies, 301 does not. The choice is
    // therefore repeatable for the same titles.
    addRank(108, QStringLiteral("飙升榜"), 0,
            select(cat, [](const Title& t) { return t.typeId != ShortDrama && t.hits % 3 == 0; }, byHits, 30));
    // A short ranking (14 entries): pages of 6, 6 and 2.
    addRank(109, QStringLiteral("口碑短榜"), 0,
            select(cat, [](const Title& t) { return t.typeId != ShortDrama; }, byScore, 14));
    // Sub-rankings by genre for the four long-video rankings.
    for (const auto& r : byType) {
        if (r.typeId == ShortDrama)
            continue;
        // Sub-ranking ids are the parent's id times ten plus a running number: 101 gets 1011 to
        // 1016. Six genres leave room before 1021, where the children of 102 begin.
        int sub = r.cateId * 10;
        for (const QString& genre : topGenres(cat, r.typeId, 6)) {
            const int typeId = r.typeId;
            addRank(++sub, genre + QStringLiteral("榜"), r.cateId,
                    select(cat, [typeId, genre](const Title& t) { return t.typeId == typeId && t.genre == genre; },
                           byHits, 30));
        }
    }
    // Themed lists for the discover page.
    const struct {
        // The element type is named with a Pred member because every lambda has its own type, and
        // the array needs one common type to hold them.
        int cateId;
        const char* name;
        Pred pred;
    } themes[] = {
        {201, "烧脑悬疑", [](const Title& t) { return t.genre == QStringLiteral("悬疑") || t.genre == QStringLiteral("刑侦"); }},
        {202, "经典港台", [](const Title& t) { return t.area == QStringLiteral("香港") || t.area == QStringLiteral("台湾"); }},
        {203, "合家欢", [](const Title& t) { return t.typeId == Animation || t.genre == QStringLiteral("喜剧") || t.genre == QStringLiteral("家庭"); }},
        {204, "高分神剧", [](const Title& t) { return t.typeId == Series && t.score >= 8.0; }},
        {205, "下饭综艺", [](const Title& t) { return t.typeId == Variety; }},
        {206, "院线新片", [](const Title& t) { return t.typeId == Film && t.year >= 2021; }},
    };
    for (const auto& theme : themes)
        addRank(theme.cateId, QString::fromUtf8(theme.name), 0, select(cat, theme.pred, byScore, 30));
    // A themed list of two titles without a picture of its own: two posters, an empty third slot and
    // the client's built-in cover.
    addRank(207, QStringLiteral("冷门双璧"), 0,
            select(cat, [](const Title& t) { return t.typeId == Film && t.score < 7.0; }, byScore, 2));
    // The flag is set after addRank, which inserts a fresh RankCategory and would overwrite an
    // earlier setting.
    cat.ranks[207].cover = false;

    // The ids listed here must match rankings added above. Sub-rankings are not listed; they hang
    // on their parent's subCategories.
    cat.discoverSections = {{QStringLiteral("本周主题"), {201, 202, 203}},
                            {QStringLiteral("编辑精选"), {204, 205, 206, 207}}};
    cat.discoverRanks = {{QStringLiteral("排行榜"), {101, 102, 103, 104, 105, 106, 107, 108, 109}}};
}

// Fills the hot words and the filter choices. Hot words, areas and years are appended, so a second
// run on the same catalogue would double them.
void buildSearch(Catalogue& cat, const QDateTime& now)
{
    // The ids were just taken from cat.titles, which is why the lookup is used without a null
    // check.
    for (qint64 id : select(cat, [](const Title& t) { return t.typeId != ShortDrama && !t.previewOnly(); }, byHits, 12))
        cat.hotWords.append(cat.title(id)->name);

    cat.areaChoices.append({QStringLiteral("全部"), QString()});
    // Areas are offered in the order in which they first occur among the titles, so an area
    // without titles never shows up.
    QStringList seenAreas;
    for (const Title& t : cat.titles)
        if (!seenAreas.contains(t.area))
            seenAreas.append(t.area);
    for (const QString& area : seenAreas)
        cat.areaChoices.append({area, area});

    cat.yearChoices.append({QStringLiteral("全部"), QString()});
    // Ten single years, newest first: with now in 2024 they run from 2024 down to 2015, and the
    // "older" entry follows them.
    for (int year = now.date().year(); year >= now.date().year() - 9; --year)
        cat.yearChoices.append({QString::number(year), QString::number(year)});
    cat.yearChoices.append({QStringLiteral("更早"), QStringLiteral("older")});

    cat.columnChoices = {{QStringLiteral("全部"), QString()},
                         {QStringLiteral("电影"), QStringLiteral("1")},
                         {QStringLiteral("电视剧"), QStringLiteral("2")},
                         {QStringLiteral("综艺"), QStringLiteral("3")},
                         {QStringLiteral("动漫"), QStringLiteral("4")},
                         {QStringLiteral("短剧"), QStringLiteral("16")}};
    cat.sortChoices = {{QStringLiteral("最新"), QStringLiteral("time")},
                       {QStringLiteral("最热"), QStringLiteral("hits")},
                       {QStringLiteral("评分"), QStringLiteral("score")}};
}

} // namespace

// Titles and channels must be complete before this call, and it should run once per catalogue
// because buildSearch appends. The order of the three steps does not matter.
void buildCatalogueViews(Catalogue& cat, const QDateTime& now)
{
    buildChannelPages(cat);
    buildRanks(cat, now);
    buildSearch(cat, now);
}

} // namespace vesnor::devserver
