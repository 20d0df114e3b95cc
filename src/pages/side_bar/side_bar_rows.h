/*
 * Defines the plain row values and the two list models through which QML draws the side bar and
 * its flyout. SideBarController fills the rows afresh and hands them to setRows.
 */
#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One channel row of the side bar, and whether it is the channel being browsed.
struct ChannelRow {
    // Also 0 for a channel that has no pid.
    qint64 pid = 0;
    QString name;
    QString type;
    bool isShortDrama = false;
    bool selected = false;
    // Compares the whole row, so a change of selected alone makes two rows differ.
    bool operator==(const ChannelRow&) const = default;
};

class ChannelRowModel : public RowListModel<ChannelRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the side bar")
public:
    // Each role ties a name used in QML to one field through a member pointer.
    explicit ChannelRowModel(QObject* parent = nullptr)
        : RowListModel({role("pid", &ChannelRow::pid), role("name", &ChannelRow::name),
                        role("type", &ChannelRow::type), role("isShortDrama", &ChannelRow::isShortDrama),
                        role("selected", &ChannelRow::selected)},
                       parent) {}
};

// One short-drama sub-channel of the flyout beside the short-drama row.
struct MicroChannelRow {
    // Comes from MicroChannel::type, by which the controller finds a selected sub-channel again.
    qint64 type = 0;
    QString name;
    bool selected = false;
    bool operator==(const MicroChannelRow&) const = default;
};

class MicroChannelRowModel : public RowListModel<MicroChannelRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the side bar")
public:
    explicit MicroChannelRowModel(QObject* parent = nullptr)
        : RowListModel({role("type", &MicroChannelRow::type), role("name", &MicroChannelRow::name),
                        role("selected", &MicroChannelRow::selected)},
                       parent) {}
};

} // namespace vesnor
