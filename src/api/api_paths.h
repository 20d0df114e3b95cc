/*
 * Holds the backend's paths and a few fixed request values as constants, so that callers refer to
 * a path by name. ApiProvider appends the path to the base URL of the domain in use, so the same
 * constant serves after a switch of domain. The strings are inline, which gives the program one
 * object of each however many sources include the header. The list after the paths copies the
 * strings, so it has to stay below them, and a new path has to be added both as a constant and to
 * the list.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace vesnor {

// Every backend path, relative to "https://" + domain + "/Pc". Names join the path's segments in
// lower camel case.
namespace ApiPaths {
// The leading slash is needed: the base URL ends in "/Pc" and the two are joined as they are, so
// "Ad/activityInfo" would end up as "/PcAd/activityInfo".
inline const QString adActivityInfo = QStringLiteral("/Ad/activityInfo");
inline const QString adBarsPlayAdInfo = QStringLiteral("/Ad/barsPlayAdInfo");
inline const QString adPlayAdInfo = QStringLiteral("/Ad/playAdInfo");
inline const QString adVideoSideInfo = QStringLiteral("/Ad/videoSideInfo");
inline const QString appUserShowOne = QStringLiteral("/AppUser/showOne");
inline const QString appUserReportAdd = QStringLiteral("/AppUserReport/add");
inline const QString appUserReportVodType = QStringLiteral("/AppUserReport/vodType");
inline const QString authenticationDeviceSignIn = QStringLiteral("/Authentication/Device/signIn");
inline const QString authenticationDeviceSignUp = QStringLiteral("/Authentication/Device/signUp");
// A name cannot be turned back into its path, because it does not keep the case: the last segment
// starts with a capital G here and with a small one in /Config/getCopyright. The literal is the
// only record of the spelling.
inline const QString categoryGetChoiceList = QStringLiteral("/Category/GetChoiceList");
inline const QString categoryGetModuleList = QStringLiteral("/Category/GetModuleList");
inline const QString configGetList = QStringLiteral("/Config/GetList");
inline const QString configGetCopyright = QStringLiteral("/Config/getCopyright");
inline const QString configGetPcPermanentUrl = QStringLiteral("/Config/getPcPermanentUrl");
inline const QString configGetUserConfig = QStringLiteral("/Config/getUserConfig");
inline const QString configSetUserConfig = QStringLiteral("/Config/setUserConfig");
inline const QString discoverGetIndex = QStringLiteral("/Discover/GetIndex");
inline const QString discoverGetList = QStringLiteral("/Discover/GetList");
inline const QString discoverGetSubCateList = QStringLiteral("/Discover/GetSubCateList");
inline const QString feedInfoAddInfo = QStringLiteral("/FeedInfo/addInfo");
inline const QString feedInfoFeedHistory = QStringLiteral("/FeedInfo/feedHistory");
inline const QString feedInfoFeedTag = QStringLiteral("/FeedInfo/feedTag");
// Sent with ApiProvider::postMultipart(), which takes the field name and the file path; post()
// sends a JSON body, and ApiMixin offers nothing else.
inline const QString feedInfoUpload = QStringLiteral("/FeedInfo/upload"); // multipart, file field "pic"
inline const QString indexCategoryList = QStringLiteral("/Index/CategoryList");
// Shorter than the naming rule gives: joined segment by segment, the name would be indexIndexPid.
inline const QString indexPid = QStringLiteral("/Index/indexPid");
inline const QString microGetList = QStringLiteral("/Micro/GetList");
inline const QString mobileGenerate = QStringLiteral("/Mobile/generate");
inline const QString mobileSignIn = QStringLiteral("/Mobile/signIn");
inline const QString resourceAppUserBindParentCode = QStringLiteral("/Resource/AppUser/bindParentCode");
inline const QString resourceAppUserInviteInfo = QStringLiteral("/Resource/AppUser/inviteInfo");
inline const QString resourceAppUserInviteRecord = QStringLiteral("/Resource/AppUser/inviteRecord");
inline const QString resourceGetOnePlayList = QStringLiteral("/Resource/GetOnePlayList");
inline const QString resourceGetVodInfo = QStringLiteral("/Resource/GetVodInfo");
inline const QString resourceShortDramaChannelShowList =
    QStringLiteral("/Resource/ShortDramaChannel/showList");
inline const QString resourceUserVodEditOrAddOne = QStringLiteral("/Resource/UserVod/editOrAddOne");
// Also the beginning of the next path, "/Resource/VodComment/add", so a lookup has to compare
// whole paths, not prefixes. /Search/GetCondition and /Search/GetConditionList are such a pair
// too.
inline const QString resourceVodComment = QStringLiteral("/Resource/VodComment");
inline const QString resourceVodCommentAdd = QStringLiteral("/Resource/VodComment/add");
inline const QString resourceVurlDetailShowOne = QStringLiteral("/Resource/VurlDetail/showOne");
// Small v here, capital V in /Resource/VurlDetail/showOne above, though both names say VurlDetail:
// two spellings to keep apart when matching paths.
inline const QString resourceVurlDetail = QStringLiteral("/Resource/vurlDetail");
inline const QString searchGetCondition = QStringLiteral("/Search/GetCondition");
inline const QString searchGetConditionList = QStringLiteral("/Search/GetConditionList");
inline const QString searchShowHots = QStringLiteral("/Search/ShowHots");
inline const QString sensorPushEvent = QStringLiteral("/Sensor/pushEvent");
inline const QString userCollectAdd = QStringLiteral("/UserCollect/add");
inline const QString userCollectDelete = QStringLiteral("/UserCollect/delete");
inline const QString userCollectNewIndex = QStringLiteral("/UserCollect/newIndex");
inline const QString userHistoryAdd = QStringLiteral("/UserHistory/add");
inline const QString userHistoryDelete = QStringLiteral("/UserHistory/delete");
inline const QString userHistoryIndex = QStringLiteral("/UserHistory/index");
inline const QString userInfoGetUserSys = QStringLiteral("/UserInfo/getUserSys");
inline const QString versionInfoNewIndex = QStringLiteral("/VersionInfo/newIndex");

// The whole catalogue, for the local backend's route table and its coverage checks.
inline const QStringList all = {
    adActivityInfo,
    adBarsPlayAdInfo,
    adPlayAdInfo,
    adVideoSideInfo,
    appUserShowOne,
    appUserReportAdd,
    appUserReportVodType,
    authenticationDeviceSignIn,
    authenticationDeviceSignUp,
    categoryGetChoiceList,
    categoryGetModuleList,
    configGetList,
    configGetCopyright,
    configGetPcPermanentUrl,
    configGetUserConfig,
    configSetUserConfig,
    discoverGetIndex,
    discoverGetList,
    discoverGetSubCateList,
    feedInfoAddInfo,
    feedInfoFeedHistory,
    feedInfoFeedTag,
    feedInfoUpload,
    indexCategoryList,
    indexPid,
    microGetList,
    mobileGenerate,
    mobileSignIn,
    resourceAppUserBindParentCode,
    resourceAppUserInviteInfo,
    resourceAppUserInviteRecord,
    resourceGetOnePlayList,
    resourceGetVodInfo,
    resourceShortDramaChannelShowList,
    resourceUserVodEditOrAddOne,
    resourceVodComment,
    resourceVodCommentAdd,
    resourceVurlDetailShowOne,
    resourceVurlDetail,
    searchGetCondition,
    searchGetConditionList,
    searchShowHots,
    sensorPushEvent,
    userCollectAdd,
    userCollectDelete,
    userCollectNewIndex,
    userHistoryAdd,
    userHistoryDelete,
    userHistoryIndex,
    userInfoGetUserSys,
    versionInfoNewIndex,
};
} // namespace ApiPaths

// Values every request of this client carries where the backend asks for them.
namespace ApiParams {
// Being an int, it enters a QJsonObject as the number 1, not as the text "1"; the same goes for
// phoneType.
inline constexpr int appId = 1;                                  // "app_id"
inline constexpr int phoneType = 5;                              // "phone_type": this desktop client
inline const QString clientCode = QStringLiteral("HV001");       // "code" header
// Meant for one call, so it goes into the extra headers of post(). ApiProvider lower-cases header
// names, so "Phone-Code" and "phone-code" give the same entry.
inline const QString signInPhoneCode = QStringLiteral("VN0001"); // "phone-code" header of /Mobile/signIn
} // namespace ApiParams

} // namespace vesnor
