#pragma once

#include <QSaveFile>
#include <QString>
#include <string_view>

// Replaces a file's content as a whole: what is written goes to a temporary file beside it, which
// takes the file's place only on Commit. A failure, or an object released without Commit, leaves
// the file as it was and no partial file behind. Write and Commit throw std::runtime_error.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);

    void Write(std::string_view bytes);
    void Commit();

    // The whole content in one go.
    static void Replace(const QString &path, std::string_view bytes);

private:
    [[noreturn]] void fail() const;

    QSaveFile file;
};
