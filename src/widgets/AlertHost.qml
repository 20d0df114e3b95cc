pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core

// Shows the alerts C++ asks for (AlertUtils). The shell places one host in the window; alerts
// asked before it existed appear as soon as it does. Each alert is its own modal dialog, the
// newest on top.
Item {
    id: host

    function present(alert: var) {
        const component = alert.custom ? customDialog : confirmDialog
        const properties = alert.custom ? {
                                              alertId: alert.id,
                                              message: alert.message
                                          } : {
                                              alertId: alert.id,
                                              cancelText: alert.cancel,
                                              confirmText: alert.confirm,
                                              message: alert.message
                                          }
        const dialog = component.createObject(host, properties)
        dialog.open()
    }

    Component {
        id: confirmDialog
        AlertDialog {}
    }
    Component {
        id: customDialog
        CustomAlertDialog {}
    }

    Connections {
        target: AlertCenter
        function onAlertOpened(alert) {
            host.present(alert)
        }
    }

    Component.onCompleted: {
        for (const alert of AlertCenter.openAlerts())
            host.present(alert)
    }
}
