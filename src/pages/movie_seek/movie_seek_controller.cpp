/*
 * Holds the movie-request form: a title, an optional type picked by its index, and the sending of
 * both. open() loads the types through fetchTypes(), onSelectType() records the choice, and
 * submit() sends the title with the chosen type's id. A successful submit and a cleared token both
 * end in onReset(). The two coroutines check after their wait that the controller still exists and
 * is not closed before they touch its state.
 */
#include "movie_seek_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "utils/loading.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcMovieSeek, "vesnor.movieseek")

} // namespace

MovieSeekController::MovieSeekController(QObject* parent) : QObject(parent) {}

MovieSeekController::~MovieSeekController() = default;

MovieSeekController* MovieSeekController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<MovieSeekController>();
}

void MovieSeekController::onInit() {
    startTokenListening(this);
}

void MovieSeekController::onClose() {
    m_closed = true;
    stopTokenListening();
}

void MovieSeekController::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

// One name for each type, in the order of m_types, so that a position in this list is a valid
// index for onSelectType().
QStringList MovieSeekController::typeNames() const {
    QStringList names;
    for (const VodType& type : m_types)
        names.append(type.tName.value_or(QString()));
    return names;
}

QString MovieSeekController::selectedTypeName() const {
    if (m_selectedType < 0 || m_selectedType >= m_types.size())
        return {};
    return m_types.at(m_selectedType).tName.value_or(QString());
}

// Types already loaded are kept. After a failed load the list is still empty, so the next open()
// tries again.
void MovieSeekController::open() {
    if (m_types.isEmpty())
        detach(fetchTypes());
}

QCoro::Task<> MovieSeekController::fetchTypes() {
    if (m_loadingTypes)
        co_return;
    // One load at a time: a second call returns at the check above until this one has its answer.
    m_loadingTypes = true;
    QPointer<MovieSeekController> guard(this);
    std::optional<QList<VodType>> types;
    try {
        auto request = m_client.vodTypes();
        types = (co_await std::move(request)).take();
    } catch (const std::exception& e) {
        qCWarning(lcMovieSeek).noquote() << "request types unreadable:" << e.what();
    }
    if (!guard || m_closed)
        co_return;
    m_loadingTypes = false;
    // No value means that the load failed; an empty list is an answer and does replace the types.
    if (!types)
        co_return; // the types stay as they were
    m_types = std::move(*types);
    // The new list may be shorter: with index 5 chosen and 3 types loaded, the choice falls back
    // to -1. An index of -1 never meets this condition.
    if (m_selectedType >= m_types.size()) {
        m_selectedType = -1;
        Q_EMIT selectedTypeChanged();
    }
    Q_EMIT typesChanged();
}

void MovieSeekController::onSwitchType() {
    m_pickerOpen = !m_pickerOpen;
    Q_EMIT pickerOpenChanged();
}

void MovieSeekController::onSelectType(int index) {
    if (index < 0 || index >= m_types.size())
        return;
    if (m_selectedType != index) {
        m_selectedType = index;
        Q_EMIT selectedTypeChanged();
    }
    // Choosing the type that is already selected still closes the picker.
    if (m_pickerOpen) {
        m_pickerOpen = false;
        Q_EMIT pickerOpenChanged();
    }
}

void MovieSeekController::onSubmit() {
    detach(submit());
}

QCoro::Task<> MovieSeekController::submit() {
    if (m_submitting)
        co_return;
    if (m_title.isEmpty()) {
        Loading::error(vesnor::tr(QStringLiteral("请输入片名")));
        co_return;
    }
    QPointer<MovieSeekController> guard(this);
    // The id is looked up before the wait, from the choice as it stands now. 0 is sent when no
    // type is chosen or the chosen one has no id.
    const qint64 typeId =
        m_selectedType >= 0 && m_selectedType < m_types.size() ? m_types.at(m_selectedType).tId.value_or(0) : 0;
    _setSubmitting(true);
    Loading::show();
    auto request = m_client.add(m_title, typeId);
    const CallStatus status = co_await std::move(request);
    if (!guard || m_closed)
        co_return;
    _setSubmitting(false);
    if (status.isSuccess()) {
        Loading::success(vesnor::tr(QStringLiteral("提交成功")));
        onReset();
    } else {
        // On failure the title and type stay in the form for another try; the fixed text stands in
        // when the status brings no message.
        const QString message = status.messageText();
        Loading::error(message.isEmpty() ? vesnor::tr(QStringLiteral("提交失败")) : message);
    }
}

// The loaded types are kept, so the tab need not ask for them again.
void MovieSeekController::onReset() {
    setTitle(QString());
    if (m_selectedType != -1) {
        m_selectedType = -1;
        Q_EMIT selectedTypeChanged();
    }
}

void MovieSeekController::_setSubmitting(bool submitting) {
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    Q_EMIT submittingChanged();
}

} // namespace vesnor
