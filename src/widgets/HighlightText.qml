import QtQuick
import Vesnor.Widgets

// One line of white text in which every occurrence of the keyword, in any letter case, is drawn
// in the accent colour (search results).
Text {
    id: root

    required property string title
    property string keyword
    property color highlightColor: Theme.accent

    text: markup.highlighted ? markup.markup : title
    textFormat: markup.highlighted ? Text.StyledText : Text.PlainText
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 20
    font.weight: Font.Medium
    maximumLineCount: 1
    elide: Text.ElideRight

    HighlightMarkup {
        id: markup
        text: root.title
        keyword: root.keyword
        color: root.highlightColor.toString()
    }
}
