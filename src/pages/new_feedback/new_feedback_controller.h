#pragma once

#include "clients/feedback_client.h"
#include "models/feedback.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vesnor {

class OpenFileDialog;

// The new-feedback tab: a category from the server, the description, up to three pictures from
// this machine, an optional contact, and sending it all. Made by the feedback dialog for each
// opening; once the dialog closes (close()) none of its awaited steps goes on.
//
// Pictures are sent only when every chosen one was uploaded: when one could not be, the form says
// so, keeps everything filled in and sends nothing, so a feedback is never reported sent without
// the pictures the viewer attached.
class NewFeedbackController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback dialog")

public:
    static constexpr int kMaxPictures = 3;
    static constexpr qint64 kMaxPictureBytes = 5 * 1024 * 1024;
    static constexpr int kMaxDescription = 150;

    explicit NewFeedbackController(std::shared_ptr<OpenFileDialog> picker, QObject* parent = nullptr);
    ~NewFeedbackController() override;

    // At most kMaxDescription characters; longer text is cut.
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    [[nodiscard]] QString description() const { return m_description; }
    void setDescription(const QString& text);

    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY contactChanged)
    [[nodiscard]] QString contact() const { return m_contact; }
    void setContact(const QString& text);

    // The chosen pictures: local paths, and the same as file URLs for the thumbnails.
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    [[nodiscard]] QStringList images() const { return m_images; }
    Q_PROPERTY(QList<QUrl> imageUrls READ imageUrls NOTIFY imagesChanged)
    [[nodiscard]] QList<QUrl> imageUrls() const;
    // The pictures the last sending could not upload.
    Q_PROPERTY(QStringList failedImages READ failedImages NOTIFY imagesChanged)
    [[nodiscard]] QStringList failedImages() const { return m_failedImages; }
    Q_PROPERTY(bool canAddImage READ canAddImage NOTIFY imagesChanged)
    [[nodiscard]] bool canAddImage() const { return m_images.size() < kMaxPictures; }

    Q_PROPERTY(QStringList tagNames READ tagNames NOTIFY tagsChanged)
    [[nodiscard]] QStringList tagNames() const;
    [[nodiscard]] const QList<FeedbackTag>& tags() const { return m_tags; }
    // Index into the tags, -1 when none is selected.
    Q_PROPERTY(int selectedTag READ selectedTag NOTIFY selectedTagChanged)
    [[nodiscard]] int selectedTag() const { return m_selectedTag; }
    // True while loading and after a failed load (the placeholder rows stay).
    Q_PROPERTY(bool tagsLoading READ tagsLoading NOTIFY tagsChanged)
    [[nodiscard]] bool tagsLoading() const { return m_tagsLoading; }

    // A description typed and nothing being sent.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    [[nodiscard]] bool canSubmit() const { return !m_description.isEmpty() && !m_submitting; }
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    [[nodiscard]] bool submitting() const { return m_submitting; }
    // What the form says about its pictures ("" when nothing).
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    [[nodiscard]] QString notice() const { return m_notice; }

    Q_INVOKABLE void onSelectTag(int index);
    Q_INVOKABLE void onImagePicker();
    Q_INVOKABLE void removeImage(int index);
    Q_INVOKABLE void onSubmit();
    Q_INVOKABLE void onReset();

    QCoro::Task<> fetchTypes();
    // Asks the file dialog for one picture and adds it.
    QCoro::Task<> pickImage();
    // A picture file of this machine: an image of at most kMaxPictureBytes, not yet chosen, while
    // fewer than three are. Otherwise false, and the viewer is told why.
    bool addImage(const QString& path);
    // Every chosen picture uploaded at once; the addresses in picture order, "" for a failed one.
    QCoro::Task<QStringList> uploadImages();
    QCoro::Task<> submit();

    // The dialog closed: awaited steps stop where they are, the overlay this form showed goes.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void descriptionChanged();
    void contactChanged();
    void imagesChanged();
    void tagsChanged();
    void selectedTagChanged();
    void stateChanged();
    void noticeChanged();

private:
    QCoro::Task<QString> _uploadOne(QString path);
    void _setSubmitting(bool submitting);
    void _setNotice(const QString& notice);
    void _setFailedImages(const QStringList& failed);
    void _hideSpinner();

    std::shared_ptr<OpenFileDialog> m_picker;
    FeedbackClient m_client;
    QString m_description;
    QString m_contact;
    QStringList m_images;
    QStringList m_failedImages;
    QList<FeedbackTag> m_tags;
    int m_selectedTag = -1;
    bool m_tagsLoading = true;
    bool m_submitting = false;
    bool m_picking = false;
    bool m_spinnerShown = false;
    bool m_closed = false;
    QString m_notice;
};

} // namespace vesnor
