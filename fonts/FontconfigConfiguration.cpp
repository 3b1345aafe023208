#include "FontconfigConfiguration.h"

#include "FontconfigList.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QSet>
#include <QString>

#include <utility>

#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// FreeType opens each new file of a font folder with a blocking open(), which waits forever on a
// FIFO that has no writer (fontconfig 2.14 reads <rejectfont> globs only after it has opened the
// file). While the folders are scanned, the loader holds every FIFO open itself: fontconfig's
// open then returns at once, and FreeType turns the empty file down without reading it.
class FifoHolder
{
public:
    explicit FifoHolder(FcStrList* folders)
    {
        if (!folders) {
            return;
        }
        while (const FcChar8* folder = FcStrListNext(folders)) {
            visit(QByteArray(reinterpret_cast<const char*>(folder)), 0);
        }
        FcStrListDone(folders);
    }
    ~FifoHolder()
    {
        for (const int fd : m_held) {
            ::close(fd);
        }
    }
    FifoHolder(const FifoHolder&) = delete;
    FifoHolder& operator=(const FifoHolder&) = delete;

private:
    // fontconfig goes at most this deep below a font folder as well, and follows links.
    static constexpr int MaximumDepth = 32;

    void visit(const QByteArray& folder, int depth)
    {
        struct stat info
        {
        };
        if (depth > MaximumDepth || ::stat(folder.constData(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || !markVisited(info)) {
            return;
        }
        DIR* entries = ::opendir(folder.constData());
        if (!entries) {
            return;
        }
        while (const dirent* entry = ::readdir(entries)) {
            const unsigned char type = entry->d_type;
            if (entry->d_name[0] == '.' ||
                (type != DT_DIR && type != DT_FIFO && type != DT_LNK && type != DT_UNKNOWN)) {
                continue; // a regular file or a device, socket: nothing that blocks an open
            }
            const QByteArray path = folder + '/' + entry->d_name;
            if (type == DT_FIFO || ((type == DT_LNK || type == DT_UNKNOWN) && isFifo(path))) {
                hold(path);
            } else {
                visit(path, depth + 1);
            }
        }
        ::closedir(entries);
    }

    bool markVisited(const struct stat& info)
    {
        const auto key = qMakePair(quint64(info.st_dev), quint64(info.st_ino));
        if (m_visited.contains(key)) {
            return false; // a link back up the tree
        }
        m_visited.insert(key);
        return true;
    }

    static bool isFifo(const QByteArray& path)
    {
        struct stat info
        {
        };
        return ::stat(path.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

    void hold(const QByteArray& path)
    {
        // Read and write: a FIFO opened so never waits for the other end.
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_held.push_back(fd);
        }
    }

    std::vector<int> m_held;
    QSet<QPair<quint64, quint64>> m_visited;
};

// A configuration as fontconfig loads its own, with `rules` (a configuration in XML) added
// before its fonts are loaded.
FcConfig* buildConfiguration(const QByteArray& rules)
{
    FcConfig* config = FcInitLoadConfig();
    if (!config) {
        return nullptr;
    }
    FcConfigSetRescanInterval(config, 0);
    if (!rules.isEmpty() &&
        !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.constData()),
                                        FcFalse)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    const FifoHolder fifos(FcConfigGetFontDirs(config));
    if (!FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// What the loader and its caller share; whichever of the two ends last frees it.
struct Load
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    FcConfig* config = nullptr;
};

void runLoad(const std::shared_ptr<Load>& load, const QByteArray& rules)
{
    FcConfig* config = buildConfiguration(rules);
    const std::lock_guard lock(load->mutex);
    if (load->abandoned) {
        if (config) {
            FcConfigDestroy(config);
        }
        return;
    }
    load->config = config;
    load->finished = true;
    load->done.notify_all();
}

// A configuration loaded on a thread of its own, referenced for the caller; null when it
// failed or took longer than `bound`.
FcConfig* load(const QByteArray& rules, std::chrono::milliseconds bound)
{
    auto load = std::make_shared<Load>();
    try {
        std::thread(runLoad, load, rules).detach();
    } catch (const std::system_error&) {
        runLoad(load, rules); // no thread to be had: load here, unbounded, as fontconfig would
    }
    std::unique_lock lock(load->mutex);
    if (!load->done.wait_for(lock, bound, [&load] { return load->finished; })) {
        load->abandoned = true;
        return nullptr;
    }
    return load->config;
}

// The installed fonts' configuration; the read-ahead of the code page bits asks for it from
// a thread of its own.
std::mutex installedMutex;
FcConfig* installedConfig = nullptr;

// Every font rejected but those of `files`, with `folder` added to the font folders. fontconfig
// applies the rejection to folders too and never enters a rejected one, so every folder above
// each file is accepted as well; their other fonts stay rejected. A glob's "*" and "?" in a
// name match more than that name, which only lets another font through.
QByteArray acceptingOnly(const QList<QByteArray>& files, const QByteArray& folder)
{
    QSet<QByteArray> accepted;
    for (const QByteArray& file : files) {
        accepted.insert(file);
        for (qsizetype slash = file.lastIndexOf('/'); slash > 0;
             slash = file.lastIndexOf('/', slash - 1)) {
            accepted.insert(file.left(slash));
        }
    }
    const auto escaped = [](const QByteArray& text) {
        return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
    };
    QByteArray rules = "<fontconfig>";
    if (!folder.isEmpty()) {
        rules += "<dir>" + escaped(folder) + "</dir>";
    }
    rules += "<selectfont><rejectfont><glob>*</glob></rejectfont><acceptfont>";
    for (const QByteArray& name : std::as_const(accepted)) {
        rules += "<glob>" + escaped(name) + "</glob>";
    }
    return rules + "</acceptfont></selectfont></fontconfig>";
}

// Whether the fonts of `config` together have every character of `text`.
bool covers(FcConfig* config, const QString& text)
{
    FcCharSet* covered = FcCharSetCreate();
    for (FcPattern* font : FontconfigList::installedFonts(config)) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch) {
            FcCharSetMerge(covered, characters, nullptr);
        }
    }
    bool all = true;
    for (const char32_t character : text.toUcs4()) {
        all = all && FcCharSetHasChar(covered, character);
    }
    FcCharSetDestroy(covered);
    return all;
}

} // namespace

bool FontconfigConfiguration::loadAnew(std::chrono::milliseconds bound)
{
    FcConfig* loaded = load({}, bound);
    if (!loaded) {
        return false;
    }
    const std::lock_guard lock(installedMutex);
    if (installedConfig) {
        FcConfigDestroy(installedConfig);
    }
    installedConfig = loaded;
    return true;
}

FcConfig* FontconfigConfiguration::installed()
{
    const std::lock_guard lock(installedMutex);
    return FcConfigReference(installedConfig);
}

bool FontconfigConfiguration::narrowCurrentTo(const QList<QByteArray>& files,
                                              const QByteArray& folder, const QString& texts,
                                              std::chrono::milliseconds bound)
{
    FcConfig* narrowed = load(acceptingOnly(files, folder), bound);
    if (narrowed && !covers(narrowed, texts)) {
        FcConfigDestroy(narrowed);
        narrowed = nullptr;
    }
    FcConfig* current = narrowed ? narrowed : installed();
    const bool made = current && FcConfigSetCurrent(current);
    if (current) {
        FcConfigDestroy(current); // the current configuration holds its own reference
    }
    return made && narrowed;
}
