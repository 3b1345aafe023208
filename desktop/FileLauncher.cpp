#include "FileLauncher.h"

#include "Application.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace FileLauncher {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Inside double quotes a backslash escapes only these; before anything else it stays.
bool escapableInDoubleQuotes(QChar c)
{
    return c == u'$' || c == u'`' || c == u'"' || c == u'\\' || c == u'\n';
}

// Each reader starts at the opening character and returns the index of the last one it used.
// An unclosed quote runs to the end of the line.
qsizetype readSingleQuoted(const QString& line, qsizetype i, QString& word)
{
    while (++i < line.size() && line[i] != u'\'') {
        word += line[i];
    }
    return i;
}

qsizetype readDoubleQuoted(const QString& line, qsizetype i, QString& word)
{
    while (++i < line.size() && line[i] != u'"') {
        if (line[i] == u'\\' && i + 1 < line.size() && escapableInDoubleQuotes(line[i + 1])) {
            ++i;
        }
        word += line[i];
    }
    return i;
}

qsizetype readEscaped(const QString& line, qsizetype i, QString& word)
{
    if (i + 1 < line.size()) {
        ++i;
    }
    word += line[i];
    return i;
}

QStringList splitCommandLine(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (isBlank(c)) {
            if (inWord) {
                words.append(word);
                word.clear();
            }
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            i = readSingleQuoted(line, i, word);
        } else if (c == u'"') {
            i = readDoubleQuoted(line, i, word);
        } else if (c == u'\\') {
            i = readEscaped(line, i, word);
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}

// posix_spawnp fails with the exec's own errno; glibc has already reaped the child then.
int spawn(const std::vector<QByteArray>& words, pid_t& child)
{
    std::vector<char*> argv;
    for (const QByteArray& word : words) {
        argv.push_back(const_cast<char*>(word.constData()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Our descriptors stay ours, as Windows handles stay when they are not inherited.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // The child starts with a clean signal state, whatever this process blocks or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Returns 0, or the errno that kept the program from starting.
int spawnAndWait(const QString& commandLine)
{
    std::vector<QByteArray> words;
    for (const QString& word : splitCommandLine(commandLine)) {
        words.push_back(QFile::encodeName(word));
    }
    if (words.empty()) {
        return ENOENT;
    }
    pid_t child = 0;
    if (const int error = spawn(words, child); error != 0) {
        return error;
    }
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
    return 0;
}

// The opener is our child, watched until it ends, so that its exit status can tell whether it
// found a handler; it is never waited for, nor ended with the program.
void followOpener(pid_t child, const std::function<void()>& failed)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setObjectName(QStringLiteral("OpenerWatch"));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, child, failed] {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0 || (ended < 0 && errno == EINTR)) {
            return;
        }
        poll->deleteLater();
        poll->stop();
        if (ended == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failed) {
            failed();
        }
    });
    poll->start(100);
}

} // namespace

OpenResult open(const QString& path, const std::function<void()>& failed)
{
    const QFileInfo target(path);
    if (!target.exists()) {
        return OpenResult::NotFound;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        return OpenResult::NoAssociation;
    }
    // The path goes as one argument, with no shell to read it, and made absolute so that a
    // name starting with "-" is never taken for an option.
    pid_t child = 0;
    if (spawn({QFile::encodeName(opener), QFile::encodeName(target.absoluteFilePath())}, child) !=
        0) {
        return OpenResult::NoAssociation;
    }
    followOpener(child, failed);
    return OpenResult::Started;
}

void openOrReport(const QString& path)
{
    const auto report = [path] {
        Application::showException(Exception(QStringLiteral("%1 を開けません").arg(path)));
    };
    if (open(path, report) != OpenResult::Started) {
        report();
    }
}

void runAndWait(const QString& commandLine)
{
    if (const int error = spawnAndWait(commandLine); error != 0) {
        throw Exception(QStringLiteral("ファイルの実行に失敗しました ") + QString::number(error));
    }
}

} // namespace FileLauncher
