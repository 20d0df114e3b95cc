/*
 * Holds the feedback form: category, description, contact and local picture paths, and sends them.
 * Pictures enter through pickImage() or addImage(), which checks each file. submit() first uploads
 * the pictures together and sends the feedback only when each has an address; otherwise it marks
 * the failed ones and leaves the form for another try. Coroutines that use the form after a wait
 * first check that it still exists and is not closed. Overlay messages go through Loading, and
 * m_spinnerShown records whether the spinner is this form's.
 */
#include "new_feedback_controller.h"

#include "clients/config_client.h"
#include "core/detach.h"
#include "core/registry.h"
#include "i18n/tr.h"
#include "models/json_rules.h"
#include "platform/open_file_dialog.h"
#include "services/config_service.h"
#include "utils/loading.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <vector>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcFeedback, "vesnor.feedback")

// The picture kinds the upload takes; anything else is not offered or accepted.
const QList<QByteArray> kPictureFormats = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};

} // namespace

NewFeedbackController::NewFeedbackController(std::shared_ptr<OpenFileDialog> picker, QObject* parent)
    : QObject(parent)
    , m_picker(std::move(picker)) {}

NewFeedbackController::~NewFeedbackController() {
    close();
}

void NewFeedbackController::close() {
    if (m_closed)
        return;
    // Set before the picker is cancelled, so that a pickImage() resumed by the cancelling sees a
    // closed form and adds nothing.
    m_closed = true;
    _hideSpinner();
    if (m_picking && m_picker)
        m_picker->cancel();
}

// Text beyond kMaxDescription characters is cut off. stateChanged goes out only when the edit
// flips canSubmit(), not at each keystroke.
void NewFeedbackController::setDescription(const QString& text) {
    const QString kept = text.left(kMaxDescription);
    if (m_description == kept)
        return;
    const bool couldSubmit = canSubmit();
    m_description = kept;
    Q_EMIT descriptionChanged();
    if (couldSubmit != canSubmit())
        Q_EMIT stateChanged();
}

void NewFeedbackController::setContact(const QString& text) {
    if (m_contact == text)
        return;
    m_contact = text;
    Q_EMIT contactChanged();
}

QList<QUrl> NewFeedbackController::imageUrls() const {
    QList<QUrl> urls;
    // fromLocalFile escapes what a URL would misread: in a file named "a#1.png", the "#1.png"
    // would otherwise become a fragment.
    for (const QString& path : m_images)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// A category without a name keeps its place as "", so that positions here match the index
// onSelectTag() takes.
QStringList NewFeedbackController::tagNames() const {
    QStringList names;
    for (const FeedbackTag& tag : m_tags)
        names.append(tag.tagName.value_or(QString()));
    return names;
}

// m_tagsLoading is raised before the request and lowered only when categories arrive, so it stays
// raised after a failed load.
QCoro::Task<> NewFeedbackController::fetchTypes() {
    QPointer<NewFeedbackController> guard(this);
    if (!m_tagsLoading) {
        m_tagsLoading = true;
        Q_EMIT tagsChanged();
    }
    std::optional<QList<FeedbackTag>> tags;
    try {
        auto request = m_client.feedTags();
        tags = (co_await std::move(request)).take();
    } catch (const std::exception& e) {
        qCWarning(lcFeedback).noquote() << "feedback categories unreadable:" << e.what();
    }
    if (!guard || m_closed || !tags)
        co_return; // a failed load keeps the placeholder rows
    m_tags = std::move(*tags);
    m_tagsLoading = false;
    // The selection is an index: with 4 chosen and 4 categories loaded (0 to 3), it no longer
    // points at one and becomes -1.
    if (m_selectedTag >= m_tags.size()) {
        m_selectedTag = -1;
        Q_EMIT selectedTagChanged();
    }
    Q_EMIT tagsChanged();
}

void NewFeedbackController::onSelectTag(int index) {
    if (index < 0 || index >= m_tags.size() || index == m_selectedTag)
        return;
    m_selectedTag = index;
    Q_EMIT selectedTagChanged();
}

void NewFeedbackController::onImagePicker() {
    detach(pickImage());
}

QCoro::Task<> NewFeedbackController::pickImage() {
    if (!m_picker || m_picking || m_closed)
        co_return;
    if (!canAddImage()) {
        Loading::toast(vesnor::tr(QStringLiteral("最多可上传3张图片")));
        co_return;
    }
    QPointer<NewFeedbackController> guard(this);
    // Blocks a second dialog while this one is open, and tells close() that there is a dialog to
    // cancel.
    m_picking = true;
    const QStringList filters{vesnor::tr(QStringLiteral("图片")) +
                              QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp *.webp)")};
    auto choosing = m_picker->chooseOpenFile(filters);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!guard || m_closed)
        co_return;
    m_picking = false;
    if (path)
        addImage(*path);
}

// Returns true only when the picture was added; a refusal for any reason but a closed form shows a
// message. The cheap checks on the path and size come before the file's content is read.
bool NewFeedbackController::addImage(const QString& path) {
    if (m_closed)
        return false;
    if (!canAddImage()) {
        Loading::toast(vesnor::tr(QStringLiteral("最多可上传3张图片")));
        return false;
    }
    const QFileInfo file(path);
    // Duplicates are found by absolute path, so a relative and a full path to one file count as
    // the same picture. The stored paths are absolute too.
    const QString absolute = file.absoluteFilePath();
    if (m_images.contains(absolute)) {
        Loading::toast(vesnor::tr(QStringLiteral("该图片已添加")));
        return false;
    }
    if (!file.isFile() || !file.isReadable()) {
        Loading::error(vesnor::tr(QStringLiteral("无法读取该图片")));
        return false;
    }
    if (file.size() > kMaxPictureBytes) {
        Loading::error(vesnor::tr(QStringLiteral("图片不能超过5MB")));
        return false;
    }
    // The content decides, not the name: a renamed document is not a picture.
    QImageReader reader(absolute);
    if (!reader.canRead() || !kPictureFormats.contains(reader.format().toLower())) {
        Loading::error(vesnor::tr(QStringLiteral("请选择图片文件")));
        return false;
    }
    m_images.append(absolute);
    Q_EMIT imagesChanged();
    return true;
}

// Refused while submitting, so the pictures being uploaded stay in the form. The failed list holds
// paths, hence the removal by value, and the notice goes once no failed picture is left.
void NewFeedbackController::removeImage(int index) {
    if (index < 0 || index >= m_images.size() || m_submitting)
        return;
    const QString removed = m_images.takeAt(index);
    m_failedImages.removeAll(removed);
    if (m_failedImages.isEmpty())
        _setNotice(QString());
    Q_EMIT imagesChanged();
}

// Gives the stored picture's address, or "" for a failure, which submit() counts. The path is
// taken by value because the coroutine outlives the caller's loop step. No member is used after
// the wait, so no guard is needed.
QCoro::Task<QString> NewFeedbackController::_uploadOne(QString path) {
    // Read again now: the file may have changed since it was chosen.
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > kMaxPictureBytes)
        co_return QString();
    QString address;
    if (auto* config = Registry::tryFind<ConfigService>()) {
        auto upload = config->uploadFile(path);
        address = co_await std::move(upload);
    } else {
        // Without the service a client of its own does the upload; as a local of the coroutine it
        // lives until the answer is in.
        ConfigClient client;
        auto upload = client.uploadPicture(path);
        address = co_await std::move(upload);
    }
    // Only a web picture's address counts as a stored picture (a file: or other address is none).
    co_return rules::webPicture(address).value_or(QString());
}

QCoro::Task<QStringList> NewFeedbackController::uploadImages() {
    const QStringList pictures = m_images;
    // All started before any is awaited: they run at the same time.
    std::vector<QCoro::Task<QString>> uploads;
    uploads.reserve(size_t(pictures.size()));
    for (const QString& path : pictures)
        uploads.push_back(_uploadOne(path));
    // Awaited in the order they were started, whichever finishes first, so address i belongs to
    // picture i.
    QStringList addresses;
    for (auto& upload : uploads)
        addresses.append(co_await std::move(upload));
    co_return addresses;
}

void NewFeedbackController::onSubmit() {
    detach(submit());
}

QCoro::Task<> NewFeedbackController::submit() {
    if (!canSubmit() || m_closed)
        co_return;
    // Checked apart from canSubmit(), so that a missing category gets a message instead of
    // silence.
    if (m_selectedTag < 0 || m_selectedTag >= m_tags.size()) {
        Loading::toast(vesnor::tr(QStringLiteral("请选择反馈类型")));
        co_return;
    }
    QPointer<NewFeedbackController> guard(this);
    _setSubmitting(true);
    _setNotice(QString());
    _setFailedImages({});
    Loading::show();
    // Marks the spinner as this form's; without it _hideSpinner() would leave it standing.
    m_spinnerShown = true;

    // A copy, because addImage() is not refused during the upload: a picture added meanwhile is
    // not part of this submission and must not shift the pairing with the addresses.
    const QStringList pictures = m_images;
    auto uploading = uploadImages();
    const QStringList addresses = co_await std::move(uploading);
    if (!guard || m_closed)
        co_return;

    // With three pictures and an empty second address, only the second path is listed as failed.
    QStringList failed;
    for (qsizetype i = 0; i < pictures.size() && i < addresses.size(); ++i) {
        if (addresses.at(i).isEmpty())
            failed.append(pictures.at(i));
    }
    // One failed picture is enough to send nothing. The pictures stay in the form, so the next
    // submit uploads the whole set again.
    if (!failed.isEmpty()) {
        _hideSpinner();
        _setSubmitting(false);
        _setFailedImages(failed);
        const QString notice =
            vesnor::tr(QStringLiteral("@num张图片上传失败，请重试或移除后再提交"),
                       {{QStringLiteral("num"), QString::number(failed.size())}});
        _setNotice(notice);
        Loading::error(notice);
        co_return;
    }

    const FeedbackTag& tag = m_tags.at(m_selectedTag);
    FeedbackSubmission submission;
    submission.tagId = tag.id;
    submission.tagName = tag.tagName;
    submission.content = m_description;
    submission.contact = m_contact;
    if (!addresses.isEmpty())
        submission.picture = addresses.first(); // the backend keeps one picture per feedback
    // Without the service the feedback still goes out, with version and appName left unset here.
    if (auto* config = Registry::tryFind<ConfigService>()) {
        submission.version = config->version();
        if (config->packageInfo())
            submission.appName = config->packageInfo()->appName;
    }

    // Stays empty only when the call threw, which sets that case apart from a status that reports
    // a refusal.
    std::optional<CallStatus> status;
    try {
        auto request = m_client.addInfo(submission);
        status = co_await std::move(request);
    } catch (const std::exception& e) {
        qCWarning(lcFeedback).noquote() << "sending feedback failed:" << e.what();
    }
    if (!guard || m_closed)
        co_return;
    _hideSpinner();
    _setSubmitting(false);
    if (!status) {
        Loading::error(vesnor::tr(QStringLiteral("反馈失败")));
    } else if (status->isSuccess()) {
        Loading::success(vesnor::tr(QStringLiteral("反馈成功")));
        // The form is cleared only on success; after a failure the input stays for another try.
        onReset();
    } else {
        const QString message = status->messageText();
        Loading::error(message.isEmpty() ? vesnor::tr(QStringLiteral("反馈失败")) : message);
    }
}

void NewFeedbackController::onReset() {
    setDescription(QString());
    setContact(QString());
    _setNotice(QString());
    // Both lists are emptied before the one signal they share, so a listener never sees failed
    // marks for pictures already gone. The loaded categories are kept.
    if (!m_images.isEmpty() || !m_failedImages.isEmpty()) {
        m_images.clear();
        m_failedImages.clear();
        Q_EMIT imagesChanged();
    }
    if (m_selectedTag != -1) {
        m_selectedTag = -1;
        Q_EMIT selectedTagChanged();
    }
}

void NewFeedbackController::_setSubmitting(bool submitting) {
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    Q_EMIT stateChanged();
}

void NewFeedbackController::_setNotice(const QString& notice) {
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void NewFeedbackController::_setFailedImages(const QStringList& failed) {
    if (m_failedImages == failed)
        return;
    m_failedImages = failed;
    // The failed marks have no signal of their own; views learn of them through imagesChanged.
    Q_EMIT imagesChanged();
}

// Harmless to call again: the flag is dropped at the first call, so close() after a finished
// submit does nothing here.
void NewFeedbackController::_hideSpinner() {
    if (!m_spinnerShown)
        return;
    m_spinnerShown = false;
    // Only the spinner this form asked for: a message shown since is left alone (and an overlay
    // already gone at shutdown is not made again).
    auto* overlay = Registry::tryFind<LoadingState>();
    if (overlay && overlay->kind() == LoadingState::Kind::Spinner)
        overlay->dismiss();
}

} // namespace vesnor
