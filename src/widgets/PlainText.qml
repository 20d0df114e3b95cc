import QtQuick

// Text drawn exactly as given. Names, titles, comments and messages come from the backend or from
// other viewers: Text's default format detection would read them as markup, so a comment holding
// <img src=...> would make every viewer's client fetch an address of the writer's choosing.
Text {
    textFormat: Text.PlainText
}
