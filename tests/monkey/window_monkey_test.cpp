#include "window_monkey_test.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "form_driver.h"
#include "random_user.h"
#include "solver/decimal_separator.h"
#include "solver/equation_fields.h"
#include "solver/failures.h"
#include "solver/read_field.h"
#include "solver/solve_equation.h"

#if defined(__SANITIZE_ADDRESS__)
#define CUBIC_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUBIC_UNDER_ASAN 1
#endif
#endif

namespace cubic::test {
namespace {

// A run is two rounds of random actions; memory is compared after each.
// CUBIC_MONKEY_SEED and CUBIC_MONKEY_ACTIONS (per round) replay a failing
// run or make a longer one.
constexpr std::uint64_t kSeed = 20240613;
constexpr int kActionsPerRound = 4000;
// Every so many failures the real box is shown and answered, the rest are
// only recorded (a real box costs a nested event loop).
constexpr int kRealBoxEvery = 25;
// Growth of the resident memory allowed over the second round.
constexpr long kMaxGrowthKb = 16 * 1024;

std::uint64_t Setting(const char* name, std::uint64_t fallback) {
  bool ok = false;
  const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? value : fallback;
}

QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every box of the four failure kinds: the message and a full stop (each
// message ends with a letter).
QString BoxText(std::string_view message) { return FromStd(message) + u'.'; }

// Control characters (a pasted NUL, tab or line end) made visible as \xNN.
QString Visible(const QString& text) {
  QString shown;
  for (const QChar c : text) {
    shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                                : QString(c);
  }
  return shown;
}

// Records each box; every kRealBoxEvery-th it also shows the real one and
// clicks its OK button as soon as it is up.
class BoxAnswerer {
 public:
  BoxAnswerer() : previous_(SetFailurePresenter([this](const FailureBox& box) { Answer(box); })) {}
  ~BoxAnswerer() { SetFailurePresenter(previous_); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  std::vector<FailureBox> Take() { return std::exchange(boxes_, {}); }
  int Count() const { return count_; }
  int RealBoxes() const { return real_boxes_; }
  bool RealBoxShownLast() { return std::exchange(real_box_shown_, false); }

 private:
  void Answer(const FailureBox& box) {
    boxes_.push_back(box);
    if (count_++ % kRealBoxEvery != 0) return;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&closer] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      closer.stop();
      QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
    });
    closer.start();
    previous_(box);
    ++real_boxes_;
    real_box_shown_ = true;
  }

  std::vector<FailureBox> boxes_;
  int count_ = 0;
  int real_boxes_ = 0;
  bool real_box_shown_ = false;
  FailurePresenter previous_;
};

struct Resources {
  qsizetype widgets = 0;
  qsizetype top_level_widgets = 0;
  qsizetype form_objects = 0;
  long resident_kb = 0;
};

long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return 0;
}

Resources Measure(QWidget& form) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return {QApplication::allWidgets().size(), QApplication::topLevelWidgets().size(),
          form.findChildren<QObject*>().size(), ResidentKb()};
}

// What the solver makes of the window's texts, run on plain strings: the
// thirteen texts afterwards and the text of the box, if it fails.
struct SolverOutcome {
  QStringList texts;
  std::optional<QString> box_text;
};

enum class Request { kButton, kKeyInD, kEnterInD };

SolverOutcome RunSolver(const QStringList& before, Request request) {
  FieldTexts fields;
  for (int i = 0; i < kFieldCount; ++i) fields.SetText(Field(i), before[i].toStdString());
  SolverOutcome outcome;
  try {
    if (request == Request::kButton) {
      SolveEquation(fields);
    } else {
      // D's key handler reads A before it looks at the key.
      const double a = ReadStored(fields, Field::kA);
      if (request == Request::kEnterInD) SolveFor(a, fields);
    }
  } catch (const Exception& failure) {
    outcome.box_text = BoxText(failure.Message());
  }
  for (int i = 0; i < kFieldCount; ++i) outcome.texts << FromStd(fields.View(Field(i)));
  return outcome;
}

// Drives one run and checks the window after every action.
class MonkeyRun {
 public:
  MonkeyRun(FormDriver& driver, std::uint64_t seed)
      : driver_(driver),
        user_(driver, seed),
        separator_(LocaleDecimalSeparator()),
        counting_clicks_(
            QObject::connect(&driver.Button(), &QPushButton::clicked, [this] { ++clicks_; })) {}
  ~MonkeyRun() { QObject::disconnect(counting_clicks_); }
  MonkeyRun(const MonkeyRun&) = delete;
  MonkeyRun& operator=(const MonkeyRun&) = delete;

  // One action and its checks; a description of the first fault, or nothing.
  QString Step() {
    const QStringList before = Texts();
    const int clicks_before = clicks_;
    const UserAction action = user_.Act();
    if (answerer_.RealBoxShownLast() && !QTest::qWaitForWindowActive(&driver_.Form())) {
      return Fault(action, QStringLiteral("the window is not active again after the box"));
    }
    const QStringList after = Texts();
    const std::vector<FailureBox> boxes = answerer_.Take();

    const int focused = FieldNumber(action.focus_before);
    if (action.pasted && focused >= 1 && focused <= 4) {
      for (const QChar c : action.pasted_text) pasted_[focused - 1].insert(c);
    }

    std::optional<Request> request;
    if (clicks_ != clicks_before) {
      request = Request::kButton;
    } else if (focused == 4 && action.gives_character) {
      request = action.is_enter ? Request::kEnterInD : Request::kKeyInD;
    }
    const SolverOutcome expected = request ? RunSolver(before, *request) : SolverOutcome{};
    if ((request == Request::kButton || request == Request::kEnterInD) && !expected.box_text) {
      ++solutions_;
    }

    if (QString fault = CheckBoxes(boxes, expected.box_text); !fault.isEmpty()) {
      return Fault(action, fault);
    }
    if (QString fault = CheckTexts(action, before, after, request, expected); !fault.isEmpty()) {
      return Fault(action, fault);
    }
    if (QString fault = CheckCoefficients(after); !fault.isEmpty()) return Fault(action, fault);
    // An emptied field holds nothing of what was pasted into it before.
    for (int i = 0; i < 4; ++i) {
      if (after[i].isEmpty()) pasted_[i].clear();
    }
    if (!driver_.Form().isAncestorOf(QApplication::focusWidget())) {
      return Fault(action, QStringLiteral("no control of the window has the focus"));
    }
    return {};
  }

  int Failures() const { return answerer_.Count(); }
  int RealBoxes() const { return answerer_.RealBoxes(); }
  int Solutions() const { return solutions_; }

 private:
  QStringList Texts() const {
    QStringList texts;
    for (int number = 1; number <= kFieldCount; ++number) texts << driver_.Edit(number).text();
    return texts;
  }

  int FieldNumber(const QWidget* widget) const {
    for (int number = 1; number <= kFieldCount; ++number) {
      if (widget == &driver_.Edit(number)) return number;
    }
    return 0;
  }

  QString Fault(const UserAction& action, const QString& fault) const {
    return QStringLiteral("after %1 (focus on %2): %3")
        .arg(action.description,
             action.focus_before ? action.focus_before->objectName() : QStringLiteral("nothing"),
             fault);
  }

  static QString CheckBoxes(const std::vector<FailureBox>& boxes,
                            const std::optional<QString>& expected) {
    QStringList texts;
    for (const FailureBox& box : boxes) {
      if (box.caption != FromStd(kApplicationTitle) || box.icon != QMessageBox::Critical) {
        return QStringLiteral("a box with the caption \"%1\"").arg(box.caption);
      }
      texts << box.text;
    }
    const QStringList wanted = expected ? QStringList{*expected} : QStringList{};
    if (texts == wanted) return {};
    return QStringLiteral("boxes [%1] where the solver gives [%2]")
        .arg(texts.join(" | "), wanted.join(" | "));
  }

  QString CheckTexts(const UserAction& action, const QStringList& before, const QStringList& after,
                     std::optional<Request> request, const SolverOutcome& expected) const {
    const auto differ = [&](int from, int to) {
      for (int i = from; i < to; ++i) {
        if (before[i] != after[i]) return true;
      }
      return false;
    };
    const QString shown = QStringLiteral("[%1] became [%2]").arg(before.join("|"), after.join("|"));
    // A failing key in D is discarded whole and the focus goes back to D; a
    // solution writes what the solver writes; neither touches a coefficient.
    if (request == Request::kButton || request == Request::kEnterInD || expected.box_text) {
      if (after != expected.texts) {
        return QStringLiteral("the fields differ from the solver's [%1]: %2")
            .arg(expected.texts.join("|"), shown);
      }
      if (request != Request::kButton && expected.box_text &&
          QApplication::focusWidget() != action.focus_before) {
        return QStringLiteral("the focus did not come back after the box");
      }
      return {};
    }
    // Otherwise only the focused coefficient can change, and only by a key
    // or a paste; a change empties every result. An edit may also leave the
    // text as it was ("5" typed over a selected "5") and still be a change.
    const int focused = FieldNumber(action.focus_before);
    const bool edited = focused >= 1 && focused <= 4 && action.key_press;
    for (int i = 0; i < 4; ++i) {
      if (before[i] != after[i] && !(edited && i + 1 == focused)) {
        return "a coefficient changed: " + shown;
      }
    }
    const bool results_empty = std::all_of(after.begin() + 4, after.end(),
                                           [](const QString& text) { return text.isEmpty(); });
    if (differ(0, 4) && !results_empty) return "a coefficient changed, a result stayed: " + shown;
    if (!differ(0, 4) && differ(4, kFieldCount) && !(edited && results_empty)) {
      return "a result changed: " + shown;
    }
    return {};
  }

  // A coefficient holds only what the key filter lets through (digits, one
  // separator, one minus) and the characters pasted into it.
  QString CheckCoefficients(const QStringList& after) const {
    for (int i = 0; i < 4; ++i) {
      const QSet<QChar>& pasted = pasted_[i];
      qsizetype minus = 0, separators = 0;
      for (const QChar c : after[i]) {
        if (pasted.contains(c)) continue;
        if (c == u'-') {
          ++minus;
        } else if (c == QChar(separator_)) {
          ++separators;
        } else if (!(c >= u'0' && c <= u'9')) {
          return QStringLiteral("Edit%1 holds \"%2\"").arg(i + 1).arg(after[i]);
        }
      }
      if (minus > 1 || separators > 1) {
        return QStringLiteral("Edit%1 holds \"%2\"").arg(i + 1).arg(after[i]);
      }
    }
    return {};
  }

  FormDriver& driver_;
  RandomUser user_;
  BoxAnswerer answerer_;
  char separator_;
  std::array<QSet<QChar>, 4> pasted_;
  int clicks_ = 0;
  QMetaObject::Connection counting_clicks_;
  int solutions_ = 0;
};

// The unit cube roots: x^3 - 1 = 0 has 1 and -1/2 ± i*sqrt(3)/2.
QStringList UnitCubeRootResults(QChar separator) {
  QStringList texts = {"0",
                       "-1",
                       "0,25",
                       "1",
                       "-0,5 + i * 0,866025403784439",
                       "-0,5 - i * 0,866025403784439",
                       "1",
                       "-0,5 + i * 0,866025403784439",
                       "-0,5 - i * 0,866025403784439"};
  for (QString& text : texts) text.replace(u',', separator);
  return texts;
}

}  // namespace

void WindowMonkeyTest::randomInputKeepsTheWindowSound() {
  const std::uint64_t seed = Setting("CUBIC_MONKEY_SEED", kSeed);
  const int actions = static_cast<int>(Setting("CUBIC_MONKEY_ACTIONS", kActionsPerRound));
  qInfo("seed %llu, %d actions a round", static_cast<unsigned long long>(seed), actions);

  FormDriver driver;
  std::array<Resources, 2> resources;
  {
    MonkeyRun run(driver, seed);
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < actions; ++i) {
        const QString fault = run.Step();
        if (!fault.isEmpty()) {
          QFAIL(qPrintable(QStringLiteral("seed %1, action %2 %3")
                               .arg(seed)
                               .arg(round * actions + i)
                               .arg(Visible(fault))));
        }
      }
      resources[round] = Measure(driver.Form());
    }
    qInfo("%d failures reported (%d in real boxes), %d complete solutions", run.Failures(),
          run.RealBoxes(), run.Solutions());
    // The run met what it is about.
    QVERIFY(run.Failures() > 0 && run.RealBoxes() > 0 && run.Solutions() > 0);
  }

  // Nothing piles up: no widget or object is left behind by a round.
  QCOMPARE(resources[1].widgets, resources[0].widgets);
  QCOMPARE(resources[1].top_level_widgets, resources[0].top_level_widgets);
  QCOMPARE(resources[1].form_objects, resources[0].form_objects);
  qInfo("resident memory %ld kB after the first round, %ld kB after the second",
        resources[0].resident_kb, resources[1].resident_kb);
#ifndef CUBIC_UNDER_ASAN
  // (AddressSanitizer holds freed memory back; it reports leaks itself.)
  QVERIFY2(resources[1].resident_kb - resources[0].resident_kb <= kMaxGrowthKb,
           "the resident memory grew over the second round");
#endif

  // The window still answers a user: an equation typed and solved.
  FailureRecorder failures;
  driver.ClickInto(1);
  driver.Type("{End}{Shift+Home}{Backspace}1{Enter}{Backspace}0{Enter}{Backspace}0{Enter}");
  driver.Type("{Backspace}-1{Enter}");
  const QStringList expected = UnitCubeRootResults(QChar(LocaleDecimalSeparator()));
  QCOMPARE(driver.Results(), expected);
  driver.ClickButton();
  QCOMPARE(driver.Results(), expected);
  QCOMPARE(failures.Texts(), QStringList());
}

}  // namespace cubic::test
