/*
 * Builds a made-up video catalogue from a seed, a date and a list of clips, then answers lookups
 * on it. The generator makes long titles, then upcoming ones, then short dramas, filling each
 * through the helpers above it. Every random choice here comes from one Dice passed by reference,
 * so the order of the draws is part of the result: one more or one fewer changes everything
 * generated after it. The id indexes are filled once the title list is complete, and the browsing
 * views are derived last. The lookups return pointers into the catalogue's own lists, which must
 * stay alive and unchanged while those pointers are used.
 */
#include "devserver/catalogue.h"

#include "devserver/catalogue_views.h"
#include "devserver/catalogue_words.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vesnor::devserver {

namespace {

// QRandomGenerator with a seed gives the same sequence on every platform, which std:: distributions
// do not promise.
class Dice {
public:
    explicit Dice(quint32 seed) : m_rng(seed) {}
    // Both ends are included, hence the + 1: between(1, 6) asks for a number below 6 and adds 1.
    // high must not be below low.
    int between(int low, int high) { return low + int(m_rng.bounded(quint32(high - low + 1))); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty. The result refers into the list itself, so the list has to
    // outlive it.
    template <class T> const T& pick(const QList<T>& list) { return list.at(between(0, int(list.size()) - 1)); }
    template <class T> void shuffle(QList<T>& list)
    {
        // Walks down from the end and swaps each slot with one at or below it, so a list of n
        // entries costs n - 1 draws, even when a slot is swapped with itself.
        for (qsizetype i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, between(0, int(i)));
    }

private:
    QRandomGenerator m_rng;
};

QString personName(Dice& dice) { return dice.pick(words::surnames()) + dice.pick(words::givenNames()); }

QString episodeName(int typeId, int number)
{
    if (typeId == Film)
        return QStringLiteral("正片");
    if (typeId == Variety)
        return QStringLiteral("第%1期").arg(number, 2, 10, QLatin1Char('0'));
    // Padded to two digits: 3 becomes 第03集, and 12 stays 第12集.
    return QStringLiteral("第%1集").arg(number, 2, 10, QLatin1Char('0'));
}

// Clips are chosen by a key made from ids, not by a draw, so a different clip plan leaves the
// random sequence as it was.
struct ClipPicker {
    QList<ClipSpec> landscape;
    QList<ClipSpec> upright;
    QList<ClipSpec> teasers;
    // The short-drama feed's clip: a short teaser when the plan has one.
    const ClipSpec& teaser(qint64 key) const { return teasers.isEmpty() ? pick(true, key) : teasers.at(int(key % teasers.size())); }
    const ClipSpec& pick(bool vertical, qint64 key) const
    {
        // Falls back to the other orientation when the wanted pool is empty. The chosen pool needs
        // at least one clip, because its size is the divisor below. With 4 clips, key 10002 gives
        // index 2 and the next episode's key gives 3, so neighbouring episodes walk through the
        // pool.
        const auto& pool = vertical && !upright.isEmpty() ? upright : (landscape.isEmpty() ? upright : landscape);
        return pool.at(int(key % pool.size()));
    }
};

void addEpisodes(Title& title, int available, const ClipPicker& clips, Dice& dice, bool withSkipPoints)
{
    const bool vertical = title.typeId == ShortDrama;
    for (int n = 1; n <= available; ++n) {
        Episode episode;
        // Unique while a title has fewer than 1000 episodes; the most made here is 40. Episode 3
        // of title 10001 gets 10001003.
        episode.vurlId = title.id * 1000 + n;
        episode.number = n;
        episode.name = episodeName(title.typeId, n);
        const ClipSpec& clip = clips.pick(vertical, title.id + n);
        episode.clip = clip.index;
        episode.seconds = clip.seconds;
        // Without skip points both fields keep 0, which stands for none.
        if (withSkipPoints) {
            // Drawn either way so that the clip lengths never shift the rest of the catalogue.
            const int opening = dice.between(6, 12);
            const int credits = dice.between(8, 14);
            const bool roomy = clip.seconds >= 30;
            // From 30 seconds up the drawn values fit: the opening ends by 12 and the credits
            // start no earlier than 16. Shorter clips use a sixth at each end, so 20 seconds gives
            // 3 and 17.
            episode.openingAt = roomy ? opening : std::max(1, clip.seconds / 6);
            episode.endingAt = clip.seconds - (roomy ? credits : std::max(1, clip.seconds / 6));
        }
        title.episodes.append(episode);
    }
}

void addComments(Title& title, Dice& dice, qint64& nextCommentId, const QDateTime& now)
{
    const int count = dice.between(0, 12);
    for (int i = 0; i < count; ++i) {
        SeedComment comment;
        // The counter belongs to the caller and runs on across titles, so no two seeded comments
        // share an id. Ids are given before the sort and therefore do not follow the dates.
        comment.id = nextCommentId++;
        comment.userIndex = dice.between(0, int(words::nicknames().size()) - 1);
        comment.content = dice.pick(words::commentTexts());
        comment.likes = dice.between(0, 999);
        comment.dislikes = dice.between(0, 30);
        comment.added = now.addSecs(-qint64(dice.between(3600, 30 * 86400)));
        title.comments.append(comment);
    }
    // Newest first.
    std::sort(title.comments.begin(), title.comments.end(),
              [](const SeedComment& a, const SeedComment& b) { return a.added > b.added; });
}

Title makeTitle(qint64 id, const QString& name, int typeId, int pid, Dice& dice, const QDateTime& now)
{
    Title title;
    title.id = id;
    title.name = name;
    title.typeId = typeId;
    title.channelPid = pid;
    // Years count back from today's, so the search page's year choices (this year and the nine before)
    // keep finding titles whatever the date.
    const int thisYear = now.date().year();
    // One draw picks the age group and a second the year. If this year were 2030, 60% of titles
    // would fall in 2025 to 2029 and the rest in 2009 to 2024.
    title.year = dice.chance(60) ? dice.between(thisYear - 5, thisYear - 1) : dice.between(thisYear - 21, thisYear - 6);
    // Days stop at 28 so that the date exists in every month.
    title.releaseDate = QStringLiteral("%1-%2-%3")
                            .arg(title.year)
                            .arg(dice.between(1, 12), 2, 10, QLatin1Char('0'))
                            .arg(dice.between(1, 28), 2, 10, QLatin1Char('0'));
    // One index serves both lists, so areas and languages must keep the same length and order.
    const int area = dice.between(0, int(words::areas().size()) - 1);
    title.area = words::areas().at(area);
    title.lang = words::languages().at(area);
    title.director = personName(dice);
    // Three to five names are drawn but a repeat is dropped, so the cast can end up smaller. The
    // tags below work the same way.
    for (int i = dice.between(3, 5); i > 0; --i) {
        const QString actor = personName(dice);
        if (!title.actors.contains(actor))
            title.actors.append(actor);
    }
    title.genre = dice.pick(words::genres(typeId));
    for (int i = dice.between(1, 3); i > 0; --i) {
        const QString tag = dice.pick(words::tags());
        if (!title.tags.contains(tag))
            title.tags.append(tag);
    }
    title.score = dice.between(55, 96) / 10.0;
    // Stays within half a point of the score, then is capped: 9.6 + 0.5 would be 10.1 and becomes
    // 9.8.
    title.doubanScore = std::clamp(title.score + dice.between(-5, 5) / 10.0, 5.0, 9.8);
    title.hits = dice.between(1000, 999999);
    // Update times spread over the last two weeks so "latest" orderings have something to sort.
    title.updated = now.addSecs(-qint64(dice.between(600, 14 * 86400)));
    // Counted back from the update time, so a title is never updated before it was added.
    title.added = title.updated.addDays(-dice.between(0, 400));
    title.tagline = dice.pick(words::taglines());
    title.synopsis = QStringLiteral("《%1》%2").arg(name, dice.pick(words::synopsisOpenings()));
    title.uploaderIndex = dice.between(0, int(words::nicknames().size()) - 1);
    return title;
}

} // namespace

QString Title::progressText() const
{
    // Tested before the film case, so a film without episodes reads 预告 and not HD.
    if (episodes.isEmpty())
        return QStringLiteral("预告");
    if (typeId == Film)
        return QStringLiteral("HD");
    const QString unit = typeId == Variety ? QStringLiteral("期") : QStringLiteral("集");
    if (isEnd)
        return QStringLiteral("全%1%2").arg(episodeTotal).arg(unit);
    // A running title shows what is out, not the announced total: 12 of 24 episodes gives 更新至12集.
    return QStringLiteral("更新至%1%2").arg(episodes.size()).arg(unit);
}

Catalogue Catalogue::generate(quint32 seed, const QDateTime& now, const QList<ClipSpec>& clipPlan)
{
    Dice dice(seed);
    Catalogue cat;
    cat.seed = seed;
    ClipPicker clips;
    // The teaser flag is looked at first, so a teaser never enters the upright or landscape pool,
    // whatever its orientation.
    for (const ClipSpec& clip : clipPlan)
        (clip.teaser ? clips.teasers : clip.vertical ? clips.upright : clips.landscape).append(clip);
    // An empty plan still gets one default clip, because picking from an empty pool would divide
    // by zero.
    if (clipPlan.isEmpty())
        clips.landscape.append(ClipSpec{});

    // The first five pids equal the TypeId values, which is why the loops below can pass a title's
    // type as its channel too. No titles are generated here for the two game channels.
    cat.channels = {
        {1, 1, QStringLiteral("电影"), {}, 0},
        {2, 2, QStringLiteral("电视剧"), {}, 0},
        {3, 3, QStringLiteral("综艺"), {}, 0},
        {4, 4, QStringLiteral("动漫"), {}, 0},
        {16, 16, QStringLiteral("短剧"), {}, 1},
        {30, 30, QStringLiteral("游戏"), QStringLiteral("game"), 0},
        {31, 31, QStringLiteral("小游戏"), QStringLiteral("oneGame"), 0},
    };
    cat.microChannels = {
        {1, QStringLiteral("都市短剧"), QStringLiteral("进入短剧全集")},
        {2, QStringLiteral("古装短剧"), {}},
        {3, QStringLiteral("甜宠短剧"), QStringLiteral("看完整版")},
    };

    // Long titles: every head/tail pair is a distinct name; a shuffled prefix of them is used.
    QStringList names;
    // The loops below take 166 names, 160 for the quotas and 6 for upcoming titles, so heads times
    // tails must not fall below that.
    for (const QString& head : words::titleHeads())
        for (const QString& tail : words::titleTails())
            names.append(head + tail);
    dice.shuffle(names);
    struct Quota {
        int typeId;
        int count;
    };
    const Quota quotas[] = {{Film, 60}, {Series, 50}, {Variety, 25}, {Animation, 25}};
    // Ids run on without gaps through all three groups: quota titles take 10001 to 10160, upcoming
    // ones 10161 to 10166, and short dramas follow.
    qint64 nextId = 10001;
    qint64 nextCommentId = 1;
    int nameIndex = 0;
    for (const Quota& quota : quotas) {
        for (int i = 0; i < quota.count; ++i) {
            Title title = makeTitle(nextId++, names.at(nameIndex++), quota.typeId, quota.typeId, dice, now);
            if (quota.typeId == Series && dice.chance(15))
                title.subName = QStringLiteral("第二季");
            if (quota.typeId == Film) {
                title.episodeTotal = 1;
                title.isEnd = true;
                title.customSkipAllowed = false;
                addEpisodes(title, 1, clips, dice, false);
            } else {
                title.episodeTotal = dice.between(1, 40);
                title.isEnd = dice.chance(60);
                // A finished title has all its episodes; a running one has at least 1 and may
                // already have reached its total.
                const int available = title.isEnd ? title.episodeTotal : dice.between(1, title.episodeTotal);
                addEpisodes(title, available, clips, dice, dice.chance(50));
            }
            title.hasPreview = dice.chance(30);
            title.previewClip = clips.pick(false, title.id).index;
            addComments(title, dice, nextCommentId, now);
            cat.titles.append(title);
        }
    }
    // A few upcoming titles that have only a trailer.
    for (int i = 0; i < 6; ++i) {
        // Alternates three films and three series. No episodes are added, which is what makes
        // previewOnly() true for them.
        const int typeId = i % 2 == 0 ? Film : Series;
        Title title = makeTitle(nextId++, names.at(nameIndex++), typeId, typeId, dice, now);
        // makeTitle only draws past years, so the current one is set here.
        title.year = now.date().year();
        title.isEnd = false;
        title.episodeTotal = typeId == Film ? 1 : dice.between(12, 36);
        title.hasPreview = true;
        title.previewClip = clips.pick(false, title.id).index;
        title.customSkipAllowed = typeId != Film;
        cat.titles.append(title);
    }
    // Short dramas: upright clips, many short episodes, and a clip for the overview.
    const QStringList dramaNames = words::shortDramaTitles();
    for (int i = 0; i < dramaNames.size(); ++i) {
        Title title = makeTitle(nextId++, dramaNames.at(i), ShortDrama, 16, dice, now);
        // Cycles through 1, 2, 3 to match the microChannels above.
        title.microType = i % 3 + 1;
        title.episodeTotal = dice.between(10, 30);
        title.isEnd = dice.chance(70);
        // The total is at least 10, so the lower bound of 5 always leaves a valid range.
        addEpisodes(title, title.isEnd ? title.episodeTotal : dice.between(5, title.episodeTotal), clips, dice,
                    false);
        title.hasPreview = true;
        title.previewClip = clips.teaser(title.id).index;
        addComments(title, dice, nextCommentId, now);
        cat.titles.append(title);
    }

    // The indexes store positions, so titles and episodes must not be added, removed or reordered
    // afterwards. Title 10001 maps to 0 and its episode 10001003 to {0, 2}.
    for (int i = 0; i < cat.titles.size(); ++i) {
        cat.titleIndex.insert(cat.titles.at(i).id, i);
        for (int e = 0; e < cat.titles.at(i).episodes.size(); ++e)
            cat.episodeIndex.insert(cat.titles.at(i).episodes.at(e).vurlId, {i, e});
    }
    // The same list that userIndex and uploaderIndex were drawn against, so those numbers can be
    // looked up here.
    cat.commentUsers = words::nicknames();
    buildCatalogueViews(cat, now);
    return cat;
}

// Null for an unknown id, as with the two episode lookups below.
const Title* Catalogue::title(qint64 id) const
{
    const auto it = titleIndex.constFind(id);
    return it == titleIndex.constEnd() ? nullptr : &titles.at(*it);
}

const Title* Catalogue::titleOfEpisode(qint64 vurlId) const
{
    const auto it = episodeIndex.constFind(vurlId);
    return it == episodeIndex.constEnd() ? nullptr : &titles.at(it->first);
}

const Episode* Catalogue::episode(qint64 vurlId) const
{
    const auto it = episodeIndex.constFind(vurlId);
    return it == episodeIndex.constEnd() ? nullptr : &titles.at(it->first).episodes.at(it->second);
}

const Section* Catalogue::section(const QString& showId) const
{
    for (const auto& list : sections)
        for (const Section& s : list)
            if (!showId.isEmpty() && s.showId == showId)
                return &s;
    return nullptr;
}

QList<const Title*> Catalogue::titlesOfChannel(int pid) const
{
    QList<const Title*> out;
    for (const Title& t : titles)
        if (t.channelPid == pid)
            out.append(&t);
    return out;
}

// Without a microType all short dramas are returned, in the order they were generated.
QList<const Title*> Catalogue::shortDramas(std::optional<int> microType) const
{
    QList<const Title*> out;
    for (const Title& t : titles)
        if (t.typeId == ShortDrama && (!microType || t.microType == *microType))
            out.append(&t);
    return out;
}

int Catalogue::episodeCount() const { return int(episodeIndex.size()); }

} // namespace vesnor::devserver
