// The keys as a user sees them: the built Kalmoria (a copy in a folder of its own, its font
// list remembered from a first launch) on a real X server, given key and wheel presses through
// XTEST. A press is timed until the last change it made to the main window's pixels, as the
// X server reports them (DAMAGE, every rectangle drawn), once the window has stayed still for
// a while; beside it the main thread's CPU time over the same span, and the last changes to
// the font list and to the preview panel apart (their places read once through the
// accessibility tree by screen_regions.py, in a launch of its own). Needs an X display.
//   bench_screen_keys [--only pagedown,down,end,f5,wheel] [--frames] KALMORIA FONTS_CONF...
// --frames also writes every press to stderr with each rectangle it drew.
#include "BenchFigures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A frame is over when the window has not changed for this long; the time reported is that
// of its last change.
constexpr auto kStill = std::chrono::milliseconds(150);
// A first selection of a CJK family may draw its preview in steps further apart.
constexpr auto kStillAfterCjk = std::chrono::milliseconds(1000);
// A press that changes nothing for this long changed nothing (the end of the list).
constexpr auto kFirstChange = std::chrono::milliseconds(1500);

constexpr xcb_keysym_t kPageDown = 0xff56;
constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kEnd = 0xff57;
constexpr xcb_keysym_t kHome = 0xff50;
constexpr xcb_keysym_t kF5 = 0xffc2;
constexpr xcb_keysym_t kTab = 0xff09;
constexpr uint8_t kWheelUp = 4;
constexpr uint8_t kWheelDown = 5;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Region
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool meets(const xcb_rectangle_t& area) const
    {
        return area.x < x + width && x < area.x + area.width && area.y < y + height &&
               y < area.y + area.height;
    }
};

constexpr int kDownRows = 1000;
constexpr int kEndLaunches = 5;
constexpr int kRefreshes = 21;
constexpr int kNotches = 20;

// What screen_regions.py found: places relative to the main window.
struct Layout
{
    Region list;
    Region preview;
    int rows = 0;
    int cjkRow = -1;
};

// What one press made happen; a time of -1 is no change there.
struct Answer
{
    double wallMs = -1;
    double cpuMs = 0;
    double listMs = -1;
    double previewMs = -1;
    // Each rectangle drawn: ms after the press, place, and L or P where it meets the list or
    // the preview.
    std::string drawn;
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The X server with XTEST and DAMAGE.
class Screen
{
public:
    Screen() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            fail("no X display");
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        const xcb_query_extension_reply_t* test =
            xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!damage->present || !test->present) {
            fail("the X server lacks DAMAGE or XTEST");
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The server refuses DAMAGE's other requests until a client has asked its version.
        owned(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        m_pidAtom = atom("_NET_WM_PID");
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The largest top-level window of process `pid` that is shown, or 0.
    xcb_window_t windowOf(qint64 pid)
    {
        auto tree = owned(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        xcb_window_t found = 0;
        int largest = 0;
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const int area = shownArea(windows[i]);
            if (area > largest && pidOf(windows[i]) == pid) {
                found = windows[i];
                largest = area;
            }
        }
        return found;
    }

    Region placeOf(xcb_window_t window)
    {
        auto geometry = owned(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        auto onRoot = owned(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        return {onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height};
    }

    // Gives `window` the keyboard focus, as a window manager would (Xvfb runs none).
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    void pressKey(xcb_keysym_t key)
    {
        const xcb_keycode_t code = keycodeOf(key);
        fake(XCB_KEY_PRESS, code);
        fake(XCB_KEY_RELEASE, code);
        xcb_flush(m_connection);
    }

    void pressButton(uint8_t button)
    {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
        xcb_flush(m_connection);
    }

    void movePointer(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, x, y, 0);
        xcb_flush(m_connection);
    }

    // Reports every rectangle drawn into `window` until the returned damage is destroyed.
    xcb_damage_damage_t watch(xcb_window_t window)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
        return damage;
    }

    void unwatch(xcb_damage_damage_t damage)
    {
        xcb_damage_destroy(m_connection, damage);
        xcb_flush(m_connection);
    }

    // The next rectangle drawn into a watched window before `deadline`.
    std::optional<xcb_rectangle_t> nextDrawn(Clock::time_point deadline)
    {
        for (;;) {
            while (auto event = owned(xcb_poll_for_event(m_connection))) {
                if ((event->response_type & 0x7f) == m_damageEvent) {
                    return reinterpret_cast<xcb_damage_notify_event_t*>(event.get())->area;
                }
            }
            const double left = msBetween(Clock::now(), deadline);
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&socket, 1, static_cast<int>(std::ceil(left)));
        }
    }

private:
    [[noreturn]] static void fail(const char* why)
    {
        std::fprintf(stderr, "bench_screen_keys: %s\n", why);
        std::exit(1);
    }

    xcb_atom_t atom(const char* name)
    {
        auto reply = owned(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    int shownArea(xcb_window_t window)
    {
        auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            return 0;
        }
        auto geometry = owned(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        return geometry ? geometry->width * geometry->height : 0;
    }

    qint64 pidOf(xcb_window_t window)
    {
        auto reply = owned(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
            return -1;
        }
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t key)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto mapping = owned(xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count),
            nullptr));
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int i = 0; i < count; ++i) {
            if (symbols[i * mapping->keysyms_per_keycode] == key) {
                return setup->min_keycode + i;
            }
        }
        fail("a key is missing from the keyboard map");
    }

    void fake(uint8_t type, uint8_t detail)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// Nanoseconds the thread `pid` of process `pid` (its main thread) has run.
qint64 mainThreadCpuNs(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return schedstat.readAll().split(' ').value(0).toLongLong();
}

QProcessEnvironment environmentFor(const QString& folder, const QString& fontsConf)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("KALMORIA_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontsConf);
    return environment;
}

// Launches the program with the accessibility bridge on a bus of its own and reads where its
// parts lie; this first launch also leaves its font list remembered.
std::optional<Layout> layoutOf(const QString& program, const QProcessEnvironment& environment)
{
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral("dbus-run-session"),
                 {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                  QStringLiteral(SCREEN_REGIONS_SCRIPT), program, QString::number(kDownRows)});
    if (!helper.waitForFinished(300000) || helper.exitCode() != 0) {
        return std::nullopt;
    }
    Layout layout;
    for (const QByteArray& line : helper.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const auto number = [&](int i) { return words.value(i).toInt(); };
        if (words[0] == "list" || words[0] == "preview") {
            (words[0] == "list" ? layout.list : layout.preview) = {number(1), number(2), number(3),
                                                                   number(4)};
        } else if (words[0] == "rows") {
            layout.rows = number(1);
        } else if (words[0] == "cjk") {
            layout.cjkRow = number(1);
        }
    }
    return layout;
}

// One launch of the program, shown and still, timed press by press.
class Session
{
public:
    Session(Screen& screen, const QString& program, const QProcessEnvironment& environment,
            const Layout& layout)
        : m_screen(screen), m_layout(layout)
    {
        m_screen.movePointer(0, 0); // away from the window: no hint or tool tip on its own
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(program, {});
        waitUntilReady();
        m_window = shownWindow();
        m_damage = m_screen.watch(m_window);
        m_screen.focus(m_window);
        settle(std::chrono::milliseconds(500));
    }
    ~Session()
    {
        m_screen.unwatch(m_damage);
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Answer press(xcb_keysym_t key, Clock::duration still = kStill)
    {
        return answer([&] { m_screen.pressKey(key); }, still);
    }

    Answer turnWheel(uint8_t button)
    {
        return answer([&] { m_screen.pressButton(button); }, kStill);
    }

    // Moves the pointer over the middle of the preview and waits for the hint it shows; the
    // next press must come before the tool tip's wait is over.
    void pointAtPreview()
    {
        const Region window = m_screen.placeOf(m_window);
        const Region& preview = m_layout.preview;
        m_screen.movePointer(window.x + preview.x + preview.width / 2,
                             window.y + preview.y + preview.height / 2);
        settle(kStill);
    }

private:
    void settle(Clock::duration still)
    {
        Clock::time_point last = Clock::now();
        while (m_screen.nextDrawn(last + still)) {
            last = Clock::now();
        }
    }

    void waitUntilReady()
    {
        QByteArray output;
        while (!output.contains(": ready ") && m_process.waitForReadyRead(120000)) {
            output += m_process.readAllStandardError();
        }
        if (!output.contains(": ready ")) {
            std::fprintf(stderr, "never ready:\n%s\n", output.constData());
            std::exit(1);
        }
    }

    xcb_window_t shownWindow()
    {
        for (int tries = 0; tries < 500; ++tries) {
            if (const xcb_window_t window = m_screen.windowOf(m_process.processId())) {
                return window;
            }
            QThread::msleep(10);
        }
        std::fprintf(stderr, "no window shown\n");
        std::exit(1);
    }

    Answer answer(const std::function<void()>& input, Clock::duration still)
    {
        const qint64 cpuBefore = mainThreadCpuNs(m_process.processId());
        const Clock::time_point pressed = Clock::now();
        input();
        Answer answer;
        Clock::time_point deadline = pressed + kFirstChange;
        while (const std::optional<xcb_rectangle_t> area = m_screen.nextDrawn(deadline)) {
            const Clock::time_point now = Clock::now();
            const double ms = msBetween(pressed, now);
            answer.wallMs = ms;
            if (m_layout.list.meets(*area)) {
                answer.listMs = ms;
            }
            if (m_layout.preview.meets(*area)) {
                answer.previewMs = ms;
            }
            answer.drawn +=
                QStringLiteral(" [%1 %2,%3 %4x%5%6%7]")
                    .arg(ms, 0, 'f', 1)
                    .arg(area->x)
                    .arg(area->y)
                    .arg(area->width)
                    .arg(area->height)
                    .arg(m_layout.list.meets(*area) ? QStringLiteral(" L") : QString())
                    .arg(m_layout.preview.meets(*area) ? QStringLiteral(" P") : QString())
                    .toStdString();
            deadline = now + still;
        }
        answer.cpuMs = (mainThreadCpuNs(m_process.processId()) - cpuBefore) / 1e6;
        return answer;
    }

    Screen& m_screen;
    Layout m_layout;
    QProcess m_process;
    xcb_window_t m_window = 0;
    xcb_damage_damage_t m_damage = 0;
};

struct Keys
{
    std::vector<Answer> pageDown;
    std::vector<Answer> down;
    std::vector<Answer> firstCjk;
    std::vector<Answer> firstEnd;
    std::vector<Answer> laterEnd;
    std::vector<Answer> home;
    std::vector<Answer> refresh;
    std::vector<Answer> wheel;
};

// The list paged from the top until a press changes nothing, each press once the last has
// settled.
void pageDownToTheEnd(Session& session, Keys& keys)
{
    for (;;) {
        const Answer answer = session.press(kPageDown);
        if (answer.wallMs < 0) {
            return;
        }
        keys.pageDown.push_back(answer);
    }
}

// Down from the first row over the first 1,000 rows; on the first CJK family below the first
// page among them, its row is drawn and its family previewed for the first time.
void downOverTheRows(Session& session, const Layout& layout, Keys& keys)
{
    session.press(kHome); // the program starts with no row selected
    for (int row = 1; row < std::min(kDownRows, layout.rows); ++row) {
        const bool cjk = row == layout.cjkRow;
        const Answer answer = session.press(kDown, cjk ? kStillAfterCjk : kStill);
        keys.down.push_back(answer);
        if (cjk) {
            keys.firstCjk.push_back(answer);
        }
    }
}

void endAndHome(Session& session, Keys& keys)
{
    keys.firstEnd.push_back(session.press(kEnd));
    keys.home.push_back(session.press(kHome));
    for (int i = 0; i < 2; ++i) {
        keys.laterEnd.push_back(session.press(kEnd));
        keys.home.push_back(session.press(kHome));
    }
}

void refreshes(Session& session, Keys& keys)
{
    for (int i = 0; i < kRefreshes; ++i) {
        keys.refresh.push_back(session.press(kF5));
    }
}

// Half the notches up, half down, so the size the program keeps is the one it had; the
// focus leaves the list first, since a focused list takes the wheel.
void wheelOverThePreview(Session& session, Keys& keys)
{
    session.press(kTab);
    session.pointAtPreview();
    for (int i = 0; i < kNotches; ++i) {
        keys.wheel.push_back(session.turnWheel(i < kNotches / 2 ? kWheelUp : kWheelDown));
    }
}

QString spread(const std::vector<Answer>& answers, double Answer::*time)
{
    std::vector<double> samples;
    for (const Answer& answer : answers) {
        if (answer.*time >= 0) {
            samples.push_back(answer.*time);
        }
    }
    if (samples.empty()) {
        return QStringLiteral("%1").arg(QStringLiteral("-"), 22);
    }
    const Figure figure = figureOf(samples);
    return QStringLiteral("%1 /%2 /%3")
        .arg(figure.median, 6, 'f', 1)
        .arg(figure.p95, 6, 'f', 1)
        .arg(figure.max, 6, 'f', 1);
}

void printKey(const char* what, const std::vector<Answer>& answers)
{
    std::printf("  %-34s %5zu %s %s %s %s\n", what, answers.size(),
                qPrintable(spread(answers, &Answer::wallMs)),
                qPrintable(spread(answers, &Answer::cpuMs)),
                qPrintable(spread(answers, &Answer::listMs)),
                qPrintable(spread(answers, &Answer::previewMs)));
}

QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '))
               : QString();
}

// Every press of a series, with what it drew.
void printFrames(const char* what, const std::vector<Answer>& answers)
{
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer& answer = answers[i];
        std::fprintf(stderr, "%s %zu: wall %.1f cpu %.1f list %.1f preview %.1f:%s\n", what, i + 1,
                     answer.wallMs, answer.cpuMs, answer.listMs, answer.previewMs,
                     answer.drawn.c_str());
    }
}

void printKeys(const Keys& keys, const Layout& layout, const QString& loadBefore, bool frames)
{
    std::printf("\nKeys on the screen [%s]: %d rows, first new CJK family at row %d, load %s -> "
                "%s\n",
                qPrintable(fontSetName()), layout.rows, layout.cjkRow, qPrintable(loadBefore),
                qPrintable(load()));
    std::printf("  %-34s %5s %22s %22s %22s %22s\n", "ms: median / 95th percentile / worst", "keys",
                "press to last change", "main thread CPU", "font list", "preview");
    const std::pair<const char*, const std::vector<Answer>*> series[] = {
        {"PageDown held, top to bottom", &keys.pageDown},
        {"Down held, the first 1,000 rows", &keys.down},
        {"Down onto a first CJK family", &keys.firstCjk},
        {"End, first in a launch", &keys.firstEnd},
        {"End again", &keys.laterEnd},
        {"Home", &keys.home},
        {"F5, nothing changed", &keys.refresh},
        {"wheel notch over the preview", &keys.wheel},
    };
    for (const auto& [what, answers] : series) {
        printKey(what, *answers);
    }
    std::fflush(stdout);
    if (frames) {
        for (const auto& [what, answers] : series) {
            printFrames(what, *answers);
        }
    }
}

// The series to run: all of them, or those named after --only; --frames.
struct Series
{
    QStringList only;
    bool frames = false;

    bool runs(const QString& name) const { return only.isEmpty() || only.contains(name); }
};

void benchSet(Screen& screen, const QString& kalmoria, const QString& fontsConf,
              const Series& series)
{
    // Kalmoria keeps its files beside itself: a copy in a folder of its own.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kalmoria"));
    QFile::copy(kalmoria, program);
    const QProcessEnvironment environment = environmentFor(folder.path(), fontsConf);
    const QString loadBefore = load();
    const std::optional<Layout> layout = layoutOf(program, environment);
    if (!layout) {
        std::fprintf(stderr, "the accessibility tree did not say where the list is\n");
        std::exit(1);
    }
    const auto launched = [&] {
        return std::make_unique<Session>(screen, program, environment, *layout);
    };
    Keys keys;
    if (series.runs(QStringLiteral("pagedown"))) {
        pageDownToTheEnd(*launched(), keys);
    }
    if (series.runs(QStringLiteral("down"))) {
        downOverTheRows(*launched(), *layout, keys);
    }
    for (int i = 0; series.runs(QStringLiteral("end")) && i < kEndLaunches; ++i) {
        endAndHome(*launched(), keys);
    }
    if (series.runs(QStringLiteral("f5"))) {
        refreshes(*launched(), keys);
    }
    if (series.runs(QStringLiteral("wheel"))) {
        wheelOverThePreview(*launched(), keys);
    }
    printKeys(keys, *layout, loadBefore, series.frames);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    Series series;
    for (;;) {
        if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--only")) {
            series.only = arguments[1].split(u',');
            arguments = arguments.mid(2);
        } else if (!arguments.isEmpty() && arguments[0] == QStringLiteral("--frames")) {
            series.frames = true;
            arguments = arguments.mid(1);
        } else {
            break;
        }
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_screen_keys [--only pagedown,down,end,f5,wheel] "
                             "[--frames] KALMORIA FONTS_CONF...\n");
        return 2;
    }
    Screen screen;
    for (const QString& conf : arguments.mid(1)) {
        qputenv("FONTCONFIG_FILE", conf.toLocal8Bit()); // names the set in the heading
        benchSet(screen, arguments[0], conf, series);
    }
    return 0;
}
