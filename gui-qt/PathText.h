#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

// Paths and names are bytes in the file system's encoding; widgets show text.
inline QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string PathBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
