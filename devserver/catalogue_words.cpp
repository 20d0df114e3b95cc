/*
 * Keeps each word list as one space-separated UTF-8 literal and splits it on the first call. The
 * result lives in a function-local static, so callers get a reference that stays valid while the
 * program runs and later calls cost nothing. Entries cannot contain an ordinary space.
 */
#include "devserver/catalogue_words.h"

namespace vesnor::devserver::words {

namespace {

// Adjacent literals are joined without a separator, so each continued line must end in a space or
// its last word fuses with the next line's first. Skipping empty parts makes a doubled space
// harmless.
QStringList split(const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); }

} // namespace

const QStringList& titleHeads()
{
    static const QStringList list = split(
        "长安 江湖 星河 白夜 逆光 山海 明月 锦绣 风起 烟火 云端 归途 南城 北境 时光 破晓 "
        "雪落 青春 深海 孤城 繁花 大漠 沧澜 潮汐");
    return list;
}

const QStringList& titleTails()
{
    static const QStringList list = split(
        "传奇 往事 之恋 行动 追凶 日记 少年 人间 谜案 密令 归来 花开 长歌 故事 序曲 秘境 "
        "风云 守望 迷局 之旅");
    return list;
}

const QStringList& shortDramaTitles()
{
    static const QStringList list = split(
        "总裁的替身新娘 重生之我是女首富 闪婚后大佬露出真面目 神医下山 逆袭千金 战神归来 "
        "我的契约男友 豪门弃妇的反击 穿越之锦衣娘子 萌宝助攻爹地追妻 隐婚甜妻 龙王殿 "
        "落难公主的复仇 退婚后我成了全球首富 绝世神婿 时光里的你 她从深渊来 千金归来 "
        "霸道前夫请放手 我在古代开酒楼 天降萌妻 无双赘婿 步步惊婚 星光下的约定");
    return list;
}

const QStringList& surnames()
{
    static const QStringList list = split("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高 林 何 郭 马 罗 梁 宋 郑 谢");
    return list;
}

const QStringList& givenNames()
{
    static const QStringList list = split(
        "子墨 雨桐 浩然 思远 一鸣 若曦 晓峰 嘉怡 俊杰 欣然 志强 梦琪 天佑 静怡 宇航 诗涵 "
        "明哲 佳琪 文博 雅婷 建国 秀英 海涛 丽娜");
    return list;
}

const QStringList& areas()
{
    static const QStringList list = split("大陆 香港 台湾 美国 韩国 日本 英国 泰国");
    return list;
}

// Runs parallel to areas(): both have eight entries, and the same position belongs together, such
// as 香港 with 粤语. That is why 国语 and 英语 appear twice. Add, remove or reorder entries in both lists
// at once.
const QStringList& languages()
{
    static const QStringList list = split("国语 粤语 国语 英语 韩语 日语 英语 泰语");
    return list;
}

// Picks the list for a type id. Any id other than 1 to 4 gets the short-drama genres, so an
// unknown type still has a non-empty list.
const QStringList& genres(int typeId)
{
    static const QStringList film = split("动作 喜剧 爱情 科幻 悬疑 剧情 战争 犯罪 惊悚 动画");
    static const QStringList series = split("古装 都市 悬疑 家庭 武侠 谍战 青春 刑侦");
    static const QStringList variety = split("真人秀 脱口秀 音乐 竞技 访谈 美食 旅行");
    static const QStringList animation = split("热血 冒险 搞笑 治愈 奇幻 国漫 日漫");
    static const QStringList drama = split("都市 古装 甜宠 逆袭 重生 穿越");
    switch (typeId) {
    case 1: return film;
    case 2: return series;
    case 3: return variety;
    case 4: return animation;
    default: return drama;
    }
}

const QStringList& tags()
{
    static const QStringList list = split("高分 独播 热播 新片 经典 口碑 院线 Netflix 豆瓣高分 获奖 4K 杜比");
    return list;
}

// Whole sentences survive the split because they use full-width punctuation with no space after
// it. A text with a plain space inside would become two comments.
const QStringList& commentTexts()
{
    static const QStringList list = split(
        "太好看了，一口气追完！ 演员演技在线，剧情紧凑。 配乐绝了。 结局有点仓促，但整体不错。 "
        "这部必须二刷。 画面很美，节奏稍慢。 反转太多，猜不到结局。 求第二季！ "
        "男主好帅，女主也好美。 看哭了。 前几集一般，后面越来越精彩。 剧本扎实，推荐。");
    return list;
}

const QStringList& taglines()
{
    static const QStringList list = split(
        "年度口碑之作 一场跨越时空的相遇 真相只有一个 热血与梦想的交响 小人物的大时代 "
        "每一次选择都是命运 笑中带泪的温暖故事 悬念迭起，步步惊心");
    return list;
}

const QStringList& synopsisOpenings()
{
    static const QStringList list = split(
        "讲述了一段关于成长与选择的故事。 围绕一桩陈年旧案展开，层层揭开真相。 "
        "记录了一群年轻人追逐梦想的日子。 在繁华都市中，几个陌生人的命运悄然交织。 "
        "一次意外让平凡的生活彻底改变。 以细腻的笔触描绘了亲情、友情与爱情。");
    return list;
}

const QStringList& nicknames()
{
    static const QStringList list = split(
        "追剧达人 夜猫子 小确幸 影迷老王 一只咸鱼 橘子汽水 路人甲 星空下 不吃香菜 "
        "喵了个咪 快乐小狗 Lemon 北方的风 周末看片 阿June");
    return list;
}

} // namespace vesnor::devserver::words
