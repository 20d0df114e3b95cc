/*
 * Checks the zh_TW table and the lookup built on it, without a store or a localization service.
 * One translator is installed for the whole run and shared by the tests, which choose its locale.
 * The table checks read zhTwTable directly and gather the bad rows into one message, while the
 * lookup checks go through vesnor::tr and QCoreApplication::translate. The last two tests compare
 * the table with the literals found in the source tree and check the scanner that finds them.
 */
#include "i18n/context_free_translator.h"
#include "i18n/tr.h"
#include "i18n/translation_service.h"

#include "source_scan.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace vesnor;
using namespace Qt::StringLiterals;

namespace {

// The fixed texts every screen of the client shows (each must have a zh_TW row).
const QStringList screenKeys{
    u"@num 天前上新"_s,
    u"UID账号"_s,
    u"UID账号: @id"_s,
    u"上一页"_s,
    u"上映日期：@date"_s,
    u"下一步"_s,
    u"下一页"_s,
    u"下载中... @p%"_s,
    u"下载失败: 错误"_s,
    u"主演："_s,
    u"主演：@actor"_s,
    u"今日上新"_s,
    u"侦测到新版本"_s,
    u"保存图片"_s,
    u"免广告"_s,
    u"免广告延长@num天"_s,
    u"共@num个搜索结果"_s,
    u"关于我们"_s,
    u"关闭"_s,
    u"准备下载..."_s,
    u"分"_s,
    u"分享码保存失败"_s,
    u"分享码保存成功"_s,
    u"分享链接已复制"_s,
    u"删除"_s,
    u"删除成功"_s,
    u"前日上新"_s,
    u"动漫"_s,
    u"反馈"_s,
    u"反馈内容: "_s,
    u"反馈失败"_s,
    u"反馈成功"_s,
    u"反馈时间: "_s,
    u"反馈类型: "_s,
    u"发现"_s,
    u"发送"_s,
    u"发送验证码"_s,
    u"取消"_s,
    u"取消收藏"_s,
    u"商务合作"_s,
    u"回到正常播放"_s,
    u"回家的路"_s,
    u"填写联系方式便于我们联系您，仅工作人员可见"_s,
    u"复制链接"_s,
    u"导演："_s,
    u"导演：@director"_s,
    u"尾页"_s,
    u"已为您重置全集片头与片尾时间"_s,
    u"已回复"_s,
    u"已添加收藏"_s,
    u"已移除收藏"_s,
    u"已邀请人数：@num"_s,
    u"开启"_s,
    u"开启画中画失败"_s,
    u"微信、QQ、手机号（选填）"_s,
    u"意见反馈"_s,
    u"感谢支持！"_s,
    u"成功邀请"_s,
    u"我的二维码"_s,
    u"我的反馈"_s,
    u"我的邀请码"_s,
    u"我的邀请链接"_s,
    u"手机号注册"_s,
    u"手机号登录"_s,
    u"招商合作"_s,
    u"提交"_s,
    u"提交成功"_s,
    u"搜索"_s,
    u"播放上一集"_s,
    u"播放下一集"_s,
    u"播放器加载失败"_s,
    u"播放地址获取失败"_s,
    u"收藏"_s,
    u"收藏夹"_s,
    u"新的反馈"_s,
    u"昨日上新"_s,
    u"暂无下载记录"_s,
    u"暂无收藏数据"_s,
    u"暂无数据"_s,
    u"暂无观看记录"_s,
    u"暂无邀请记录"_s,
    u"更多"_s,
    u"更新"_s,
    u"更新："_s,
    u"更新：@continue"_s,
    u"最大化"_s,
    u"最小化"_s,
    u"未回复"_s,
    u"本周上新"_s,
    u"正在下载更新..."_s,
    u"正在画中画播放"_s,
    u"此影片所有分集都会从设置的时间开始播放"_s,
    u"此影片所有分集都会从设置的时间开始播放下一集"_s,
    u"求片"_s,
    u"没有上一集"_s,
    u"没有下一集"_s,
    u"没有内容哦"_s,
    u"注册"_s,
    u"消息"_s,
    u"添加："_s,
    u"点击下方按钮回到正常播放模式"_s,
    u"点击按钮将发送4位验证码到："_s,
    u"点击按钮将发送4位验证码到：@phone"_s,
    u"点击观看短剧全集"_s,
    u"点击设置 @s 跳过全集片头"_s,
    u"点击设置 @s 跳过全集片尾"_s,
    u"热门搜索："_s,
    u"猜你喜欢"_s,
    u"Vesnor"_s,
    u"电影"_s,
    u"电视剧"_s,
    u"登出"_s,
    u"登录"_s,
    u"登录/绑定手机号"_s,
    u"登录失败，请稍后重试"_s,
    u"登录成功"_s,
    u"目前为最新版本"_s,
    u"看至@episode"_s,
    u"看过"_s,
    u"短信验证码发送失败，请稍后重试"_s,
    u"短剧"_s,
    u"确定"_s,
    u"确定要退出吗？"_s,
    u"确认"_s,
    u"立即播放"_s,
    u"立即更新"_s,
    u"简介："_s,
    u"简繁转换"_s,
    u"累计邀请@num人"_s,
    u"绑定失败"_s,
    u"绑定好友"_s,
    u"绑定成功"_s,
    u"绑定手机号可以使用收藏功能，并在不同装置获取观影历史与收藏记录"_s,
    u"综艺"_s,
    u"联系我们"_s,
    u"自动播放下一集"_s,
    u"自动跳过片头片尾"_s,
    u"获取验证码"_s,
    u"观看记录"_s,
    u"规则说明"_s,
    u"设置"_s,
    u"设置失败"_s,
    u"评论区"_s,
    u"详情"_s,
    u"请先播放视频"_s,
    u"请在此发表您的评论/吐槽"_s,
    u"请填写影片名称"_s,
    u"请详述您在使用过程中遇到的问题，便于我们更好的为您解决问题～"_s,
    u"请输入好友邀请码"_s,
    u"请输入手机号"_s,
    u"请输入有效手机号"_s,
    u"请输入正确的手机号"_s,
    u"请输入片名"_s,
    u"请输入评论内容"_s,
    u"请输入验证码"_s,
    u"请选择反馈类型"_s,
    u"跳过片头"_s,
    u"返回分页"_s,
    u"返回登录"_s,
    u"还原"_s,
    u"选择地区"_s,
    u"选集"_s,
    u"邀请失败"_s,
    u"邀请好友"_s,
    u"邀请好友享免广告特权"_s,
    u"邀请码已复制"_s,
    u"邀请记录"_s,
    u"重设全集片头与片尾时间"_s,
    u"预览"_s,
    u"首页"_s,
    u"验证码发送成功"_s,
};

// Further fixed texts of the screens: the Traditional rows given with the product, and the small
// words of dialogs and menus.
const QStringList otherFixedKeys{
    u"是"_s,
    u"否"_s,
    u"完成"_s,
    u"保存"_s,
    u"菜单"_s,
    u"版本号"_s,
    u"检查更新"_s,
    u"清除缓存"_s,
    u"请确保此手机号能正常接受短信，若找不到您的国家/地区，请使用邮箱注册！"_s,
    u"没有账号？立即 "_s,
    u"@s后重发"_s,
    u"系统设置"_s,
};

// Returns the @names of a text, sorted, so that a translation may move them within the sentence.
// Repeats are kept, so their number must agree as well. A name ends at the first character that is
// not an ASCII letter, digit or underscore: "@s后重发" gives "@s" and "下载中... @p%" gives "@p".
QStringList placeholdersOf(const QString& text) {
    static const QRegularExpression placeholder(u"@[A-Za-z0-9_]+"_s);
    QStringList names;
    for (const auto& match : placeholder.globalMatch(text))
        names << match.captured();
    names.sort();
    return names;
}

// Returns the blanks before and after the text with a bar between them, which keeps the two ends
// apart: "反馈内容: " gives "| ", while the same blank in front would give " |". Comparing these
// strings checks the kind of blank as well as the number.
QString edgeBlanks(const QString& text) {
    qsizetype head = 0;
    while (head < text.size() && text.at(head).isSpace())
        ++head;
    qsizetype tail = text.size();
    // Stopping at head keeps a text of blanks alone from being counted at both ends: two spaces
    // give "  |".
    while (tail > head && text.at(tail - 1).isSpace())
        --tail;
    return text.left(head) + u'|' + text.mid(tail);
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

    ContextFreeTranslator m_translator;

private Q_SLOTS:
    // A failure here stops the run before the first test, as the lookups mean nothing without the
    // translator.
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&m_translator)); }
    // The application does not own the translator, which is a member of this object, so it is
    // taken out while both still exist.
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }
    // Runs before each data row as well as each plain test. tellingRowsAreExact leaves the
    // translator in zh_CN, so without this its second row would already fail.
    void init() { m_translator.setLocaleName(TranslationService::zhTW); }

    // Several of these rows are more than a change of characters: 搜索 becomes 搜尋, 菜单 becomes 選單 and
    // 短信 becomes 簡訊. Others, such as 登錄 and 系統設置, keep the wording and change the script alone.
    // The comparison is exact, down to the blank at the end of "没有账号？立即 ".
    void tellingRowsAreExact_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<QString, QString>> rows{
            {u"搜索"_s, u"搜尋"_s},
            {u"菜单"_s, u"選單"_s},
            {u"短信验证码发送失败，请稍后重试"_s, u"簡訊驗證碼發送失敗，請稍後重試"_s},
            {u"请确保此手机号能正常接受短信，若找不到您的国家/地区，请使用邮箱注册！"_s,
             u"請確保此手機號能正常接受簡訊，若找不到您的國家/地區，請使用郵箱註冊！"_s},
            {u"没有账号？立即 "_s, u"沒有帳號？立即 "_s},
            {u"注册"_s, u"註冊"_s},
            {u"下载中... @p%"_s, u"下載中... @p%"_s},
            {u"@s后重发"_s, u"@s後重發"_s},
            {u"确定要退出吗？"_s, u"確定要退出嗎？"_s},
            {u"开启"_s, u"開啟"_s},
            {u"意见反馈"_s, u"意見反饋"_s},
            {u"简繁转换"_s, u"簡繁轉換"_s},
            {u"系统设置"_s, u"系統設置"_s},
            {u"登录"_s, u"登錄"_s},
        };
        for (const auto& [key, expected] : rows)
            QTest::newRow(qPrintable(key)) << key << expected;
    }

    void tellingRowsAreExact() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(vesnor::tr(key), expected);
        // The same translator object must give the key back once its locale changes, with no new
        // installation.
        m_translator.setLocaleName(TranslationService::zhCN);
        QCOMPARE(vesnor::tr(key), key);
    }

    // The missing keys are gathered before the check, so one run names them all and does not stop
    // at the first.
    void everyFixedTextHasARow() {
        QStringList missing;
        for (const QString& key : screenKeys + otherFixedKeys) {
            // The quotes in the message make a blank at the end visible: "反馈内容: " is a different
            // key from the text without it.
            if (!TranslationService::zhTwTable().contains(key))
                missing << u'"' + key + u'"';
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"no zh_TW row for "_s + missing.join(u", ")));
    }

    // A row that loses a placeholder or the blank a label is joined with breaks the screen text.
    void rowsKeepPlaceholdersAndEdges() {
        QStringList broken;
        const auto& table = TranslationService::zhTwTable();
        // Here it.key() is the Simplified text and *it the Traditional one. A row is reported when
        // its translation is empty, or when placeholders, edge blanks or an ending of three dots
        // differ. For "准备下载..." a translation closed with the single character … would be
        // reported.
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it->isEmpty() || placeholdersOf(it.key()) != placeholdersOf(*it) ||
                edgeBlanks(it.key()) != edgeBlanks(*it) || it.key().endsWith(u"...") != it->endsWith(u"..."))
                broken << it.key() + u" -> "_s + *it;
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u"\n")));
    }

    // The contexts differ from row to row while the expected text depends on the locale and the
    // source alone. A text without a row comes back unchanged, and so does any text in zh_CN. The
    // default QByteArray still yields a valid pointer to an empty string, so that row looks up
    // with an empty context.
    void lookupIgnoresContextAndFallsBackToTheKey_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("QML file context")
            << TranslationService::zhTW << QByteArray("LanguagePage") << u"确认"_s << u"確認"_s;
        QTest::newRow("C++ class context")
            << TranslationService::zhTW << QByteArray("vesnor::ToolBar") << u"最小化"_s << u"最小化"_s;
        QTest::newRow("no row: Simplified") << TranslationService::zhTW << QByteArray("X")
                                            << u"这句话没有繁体翻译"_s << u"这句话没有繁体翻译"_s;
        QTest::newRow("zh_CN shows the key")
            << TranslationService::zhCN << QByteArray("X") << u"发现"_s << u"发现"_s;
        QTest::newRow("zh_TW") << TranslationService::zhTW << QByteArray() << u"发现"_s << u"發現"_s;
        QTest::newRow("empty text") << TranslationService::zhTW << QByteArray("X") << QString() << QString();
    }

    void lookupIgnoresContextAndFallsBackToTheKey() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        m_translator.setLocaleName(locale);
        // translate takes UTF-8 bytes, so the converted text is kept in a local that outlives the
        // calls using its pointer.
        const QByteArray utf8 = source.toUtf8();
        QCOMPARE(QCoreApplication::translate(context.constData(), utf8.constData()), expected);
        // The disambiguation must be ignored like the context. The count of 3 would replace a %n
        // in the text, and none of these texts has one.
        QCOMPARE(QCoreApplication::translate(context.constData(), utf8.constData(), "disambiguation", 3),
                 expected);
        QCOMPARE(vesnor::tr(source), expected);
    }

    // Placeholder names are matched whole, so p does not touch @phone, and they end before a
    // Chinese character, so @s is found in "@s后重发". A name without a value, or an @ without a
    // name, stays in the text as it is. Text brought in by a value is not searched again.
    void placeholders_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("expected");
        const QString tw = TranslationService::zhTW;
        const QString cn = TranslationService::zhCN;
        QTest::newRow("download progress")
            << tw << u"下载中... @p%"_s << QVariantMap{{u"p"_s, u"42"_s}} << u"下載中... 42%"_s;
        QTest::newRow("@p leaves @phone alone")
            << cn << u"@p% @phone"_s << QVariantMap{{u"p"_s, u"42"_s}} << u"42% @phone"_s;
        // A QVariantMap is sorted by key, so p comes before phone. Replacing one name after the
        // other in plain text would turn "@phone/@p" into "Xhone/X"; reading whole names gives
        // "138/X".
        QTest::newRow("@phone and @p both given")
            << cn << u"@phone/@p"_s << QVariantMap{{u"p"_s, u"X"_s}, {u"phone"_s, u"138"_s}} << u"138/X"_s;
        QTest::newRow("phone in a real key") << tw << u"点击按钮将发送4位验证码到：@phone"_s
                                             << QVariantMap{{u"p"_s, u"X"_s}, {u"phone"_s, u"+886 912"_s}}
                                             << u"點擊按鈕將發送4位驗證碼到：+886 912"_s;
        QTest::newRow("name before Chinese")
            << tw << u"@s后重发"_s << QVariantMap{{u"s"_s, u"59"_s}} << u"59後重發"_s;
        QTest::newRow("every occurrence") << cn << u"@num+@num"_s << QVariantMap{{u"num"_s, 3}} << u"3+3"_s;
        QTest::newRow("a value is not expanded again")
            << cn << u"@s后重发"_s << QVariantMap{{u"s"_s, u"@num"_s}, {u"num"_s, u"5"_s}} << u"@num后重发"_s;
        QTest::newRow("unknown name stays")
            << cn << u"看至@episode"_s << QVariantMap{{u"num"_s, 1}} << u"看至@episode"_s;
        QTest::newRow("bare @ stays") << cn << u"a@ @"_s << QVariantMap{{u"p"_s, 1}} << u"a@ @"_s;
        QTest::newRow("days ago") << tw << u"@num 天前上新"_s << QVariantMap{{u"num"_s, 8}}
                                  << u"8 天前上新"_s;
    }

    // Each row goes through both ways of filling a text: translating first and calling
    // fillPlaceholders on the result, and the vesnor::tr overload that does both. They must agree.
    void placeholders() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QVariantMap, params);
        QFETCH(QString, expected);
        m_translator.setLocaleName(locale);
        QCOMPARE(fillPlaceholders(vesnor::tr(key), params), expected);
        // The overload takes its values as strings, so numbers are converted first: 3 becomes "3".
        QHash<QString, QString> texts;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            texts.insert(it.key(), it->toString());
        QCOMPARE(vesnor::tr(key, texts), expected);
    }

    // Every Chinese text the program hands to the lookup has a zh_TW row, so switching never leaves
    // a Simplified text behind.
    void everyTranslatedSourceTextHasARow() {
        const QString root = QStringLiteral(VESNOR_SOURCE_DIR);
        // Only src and app are scanned, so the sample literals of these tests need no rows.
        // Passing root makes the reported places relative to it.
        const auto found = test::translatedLiteralsIn({root + u"/src"_s, root + u"/app"_s}, root);
        // With a wrong folder nothing would be found and missing would be empty too; seen lets the
        // checks below tell that from a complete table.
        QSet<QString> seen;
        QStringList missing;
        // A text used in two places without a row is reported twice, once for each place to visit.
        for (const auto& [text, where] : found) {
            seen.insert(text);
            if (!TranslationService::zhTwTable().contains(text))
                missing << where + u": \""_s + text + u'"';
        }
        // The scan itself works: the dialog's own texts are among those it finds.
        QVERIFY(seen.contains(u"简繁转换"_s));
        QVERIFY(seen.contains(u"确认"_s));
        QVERIFY2(missing.isEmpty(), qPrintable(u"texts without a zh_TW row:\n"_s + missing.join(u'\n')));
    }

    // Eleven calls go in and nine texts come out, compared in source order. "latin" is dropped
    // because it has no Han character, and other.tr because of the dot before tr. From translate
    // the second argument counts and not the context, and from the last qsTr the comment is left
    // out. The escaped quotes in 引"号 must neither end the literal early nor keep their backslash.
    void theScannerSeesEveryCallForm() {
        const QString sample = u"qsTr(\"一\") + tr(\"二\") + vesnor::tr(QStringLiteral(\"三\")) + "
                               u"tr(QStringLiteral(\"四\")) +\nQT_TR_NOOP(\"五\") + qsTr('六') + "
                               u"QCoreApplication::translate(\"Ctx\", \"七\") + tr(\"引\\\"号\") + "
                               u"tr(\"latin\") +\nother.tr(\"不算\") + qsTr(\"八\",  \"comment\")"_s;
        QStringList texts;
        for (const auto& found : test::translatedLiterals(sample, u"sample"_s))
            texts << found.text;
        QCOMPARE(texts, (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"七"_s,
                                     u"引\"号"_s, u"八"_s}));
    }
};

int runTranslationTests(int argc, char** argv) {
    TestTranslations tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_translations.moc"
