#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <string>

// Paths and names are bytes in the file system's encoding; widgets show text.
inline QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string PathBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// A path as a tool tip shows it. Qt takes a tip that looks like markup for
// markup; such a path goes in escaped, so that it shows as it is.
inline QString PathTip(const std::string& path) {
    const QString text = PathText(path);
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

// A field's hint: the path in full as its tool tip, and as what a screen
// reader reads besides the field's text.
inline void SetFieldPathHint(QWidget& field, const std::string& path) {
    field.setToolTip(PathTip(path));
    field.setAccessibleDescription(PathText(path));
}
