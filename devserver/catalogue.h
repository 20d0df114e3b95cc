#pragma once

#include "devserver/clip_plan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor::devserver {

enum TypeId { Film = 1, Series = 2, Variety = 3, Animation = 4, ShortDrama = 16 };

struct Episode {
    qint64 vurlId = 0;
    int number = 1;   // 1-based position in the title
    QString name;
    int clip = 1;     // which generated clip plays
    int seconds = 75; // the clip's length
    int openingAt = 0; // backend skip points (time source 1); 0 = none
    int endingAt = 0;
};

struct SeedComment {
    qint64 id = 0;
    int userIndex = 0;
    QString content;
    int likes = 0;
    int dislikes = 0;
    QDateTime added;
};

struct Title {
    qint64 id = 0;
    QString name;
    QString subName;
    int typeId = Film;
    int channelPid = 1;
    int microType = 0; // short dramas only
    int year = 2024;
    QString releaseDate; // yyyy-MM-dd
    QString area;
    QString lang;
    QString director;
    QStringList actors;
    QString genre;
    QStringList tags;
    double score = 0;
    double doubanScore = 0;
    int hits = 0;
    QDateTime updated;
    QDateTime added;
    bool isEnd = true;
    int episodeTotal = 1; // announced total (a running series has fewer episodes so far)
    QList<Episode> episodes;
    bool hasPreview = false;
    int previewClip = 1;
    QString tagline;
    QString synopsis;
    bool customSkipAllowed = true;
    int uploaderIndex = 0;
    QList<SeedComment> comments;

    [[nodiscard]] bool previewOnly() const { return episodes.isEmpty(); }
    [[nodiscard]] QString progressText() const; // "更新至12集", "全24集", "HD", "预告"
};

struct Channel {
    int pid = 0;
    int tId = 0;
    QString name;
    QString type; // "", "game" or "oneGame"
    int isShowMirel = 0;
};

struct MicroChannel {
    int microType = 0;
    QString name;
    QString jumpButtonText; // empty: not sent
};

struct Banner {
    int id = 0;
    int pid = 0;
    QString title;
    QString content;
    int type = 1;     // 1 opens the title; 3, 13, 21 and 103 open a web page
    qint64 vodId = 0; // type 1 only
};

struct Section {
    QString showId; // empty for the channel's choice list
    int pid = 0;
    QString title;
    QString tag;
    QList<qint64> cards; // shown on the channel page
    QList<qint64> more;  // the full list behind "更多"
};

struct RankCategory {
    int cateId = 0;
    QString name;
    int parent = 0; // 0 for a top-level ranking
    QList<qint64> entries;
    QList<int> subCategories;
    bool cover = true; // false: its discover card has no picture and shows the client's built-in cover
};

struct DiscoverModule {
    QString name;
    QList<int> cateIds;
};

struct SearchFilterChoice {
    QString name;
    QString value;
};

struct Catalogue {
    quint32 seed = 0;
    QList<Channel> channels;
    QList<MicroChannel> microChannels;
    QList<Title> titles;
    QHash<qint64, int> titleIndex;
    QHash<qint64, QPair<int, int>> episodeIndex; // vurl id -> (title index, episode index)
    QMap<int, QList<Banner>> banners;            // by channel pid
    QMap<int, QList<Section>> sections;          // by channel pid
    QMap<int, RankCategory> ranks;
    QList<DiscoverModule> discoverSections;
    QList<DiscoverModule> discoverRanks;
    QStringList hotWords;
    QList<SearchFilterChoice> areaChoices;
    QList<SearchFilterChoice> yearChoices;
    QList<SearchFilterChoice> columnChoices;
    QList<SearchFilterChoice> sortChoices;
    QStringList commentUsers;

    // Deterministic for a seed and a clip plan; only the update times follow `now`.
    static Catalogue generate(quint32 seed, const QDateTime& now, const QList<ClipSpec>& clips);

    [[nodiscard]] const Title* title(qint64 id) const;
    [[nodiscard]] const Title* titleOfEpisode(qint64 vurlId) const;
    [[nodiscard]] const Episode* episode(qint64 vurlId) const;
    [[nodiscard]] const Section* section(const QString& showId) const;
    [[nodiscard]] QList<const Title*> titlesOfChannel(int pid) const;
    [[nodiscard]] QList<const Title*> shortDramas(std::optional<int> microType) const;
    [[nodiscard]] int episodeCount() const;
};

} // namespace vesnor::devserver
