// Starts a program under X and times its first window the way the X server
// sees it:
//   map    from the launch to the MapNotify of the program's first top-level
//          window (a child of the root that is not override-redirect);
//   paint  from the launch to the first drawing inside that window after it
//          was mapped, reported by the DAMAGE extension on the root window
//          (drawing into any window damages its ancestors too);
//   rss    the program's VmRSS at a fixed time after the launch.
// Prints one line "map_ms paint_ms rss_kb", then ends the program.
//
//   launch-watch [--rss-after SECONDS] [--timeout SECONDS] PROGRAM [ARGUMENTS...]
//
// Events are taken as they arrive, without polling the window tree, so the
// figures are not rounded to a polling period.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

long VmRssKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The _NET_WM_PID a window carries, or 0 when it has none.
long WindowPid(Display* display, Window window) {
  static const Atom kPidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, kPidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &left, &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
  }
  return pid;
}

bool Overlap(const XRectangle& a, int x, int y, int width, int height) {
  return a.x < x + width && x < a.x + a.width && a.y < y + height && y < a.y + a.height;
}

pid_t Launch(char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "launch-watch: cannot start %s: %s\n", argv[0], std::strerror(error));
    std::exit(2);
  }
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int Usage() {
  std::fprintf(stderr,
               "usage: launch-watch [--rss-after SECONDS] [--timeout SECONDS] PROGRAM "
               "[ARGUMENTS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double rss_after = 2.0;
  double timeout = 20.0;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "--rss-after") == 0) {
      rss_after = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--timeout") == 0) {
      timeout = std::atof(argv[first + 1]);
    } else {
      return Usage();
    }
    first += 2;
  }
  if (first >= argc) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "launch-watch: cannot open the display\n");
    return 2;
  }
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "launch-watch: the X server has no DAMAGE extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, True);

  const Clock::time_point start = Clock::now();
  const pid_t pid = Launch(argv + first);

  std::optional<double> map_ms;
  std::optional<double> paint_ms;
  Window mapped = None;
  XWindowAttributes area{};
  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (!paint_ms && Clock::now() < deadline) {
    if (XPending(display) == 0) {
      poll(&connection, 1, 10);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const Clock::time_point now = Clock::now();
    if (event.type == MapNotify && mapped == None && event.xmap.event == root &&
        !event.xmap.override_redirect) {
      const long owner = WindowPid(display, event.xmap.window);
      if (owner != 0 && owner != pid) continue;
      mapped = event.xmap.window;
      map_ms = MillisecondsBetween(start, now);
      XGetWindowAttributes(display, mapped, &area);
    } else if (event.type == damage_event + XDamageNotify && mapped != None) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (Overlap(damage.area, area.x, area.y, area.width, area.height)) {
        paint_ms = MillisecondsBetween(start, now);
      }
    }
  }

  const auto rss_time =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(rss_after));
  std::this_thread::sleep_until(rss_time);
  const long rss = VmRssKilobytes(pid);
  Stop(pid);
  XCloseDisplay(display);

  if (!map_ms || !paint_ms) {
    std::fprintf(stderr, "launch-watch: %s showed no window within %g s\n", argv[first], timeout);
    return 1;
  }
  std::printf("%.1f %.1f %ld\n", *map_ms, *paint_ms, rss);
  return 0;
}
