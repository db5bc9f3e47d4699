/*
 * Builds the calculator's form and compares it with fixed expectations, most of them in one table
 * of its child controls. That table feeds the data rows of controls(), the widget count in
 * window() and the geometry check after maximising, so a control added, moved or retitled has to
 * be changed there first. Its numbers are pixels at kDesignTextHeight, the scale at which the form
 * takes its designed size of 792 x 541. The tests build their own form each time, through
 * FormDriver or directly, and so run in any order.
 */
#include "layout_test.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "form_driver.h"
#include "under_wine.h"
#include "window/form_scaling.h"

namespace cubic::test {
namespace {

// One expected control. The name is the Qt object name that findChild looks up, and the place is
// relative to the form. The text is compared for labels and the button only; for the edits it
// stays empty and unused.
struct Control {
  const char* name;
  int left, top, width, height;
  const char* text;
  int text_height;  // pixel size of the font
};

// clang-format off
constexpr Control kControls[] = {
    {"Label1", 24, 8, 601, 27, "Решение кубического уравнения: A*x^3+B*x^2+C*x+D=0", 24},
    {"Label2", 24, 48, 538, 27, "Введите коэффициенты уравнения и нажмите Enter:", 24},
    {"Label3", 16, 104, 31, 27, "A=", 24},
    {"Label4", 16, 144, 30, 27, "B=", 24},
    {"Label5", 16, 184, 30, 27, "C=", 24},
    {"Label6", 16, 224, 31, 27, "D=", 24},
    {"Label7", 16, 264, 389, 27, "Корни кубического уравнения равны:", 24},
    {"Label8", 441, 128, 38, 27, "p = ", 24},
    {"Label9", 440, 168, 44, 27, "q =  ", 24},
    {"Label10", 16, 384, 6, 27, "", 24},
    {"Label11", 640, 56, 148, 54, "y^3+p*y+q=0     x=y-B/(3*A) ", 24},
    {"Label12", 336, 224, 158, 27, "q^2/4+p^3/27 = ", 24},
    {"Label13", 128, 304, 50, 27, "x1 = ", 24},
    {"Label14", 128, 344, 50, 27, "x2 = ", 24},
    {"Label15", 128, 384, 50, 27, "x3 = ", 24},
    {"Label16", 128, 432, 50, 27, "x1 = ", 24},
    {"Label17", 128, 472, 50, 27, "x2 = ", 24},
    {"Label18", 128, 512, 50, 27, "x3 = ", 24},
    {"Label19", 8, 336, 84, 38, "По формуле Кардано: ", 16},
    {"Label20", 0, 464, 110, 38, "Приближённым методом: ", 16},
    {"Edit1", 56, 96, 265, 35, "", 24},
    {"Edit2", 56, 136, 265, 35, "", 24},
    {"Edit3", 56, 176, 265, 35, "", 24},
    {"Edit4", 56, 216, 265, 35, "", 24},
    {"Edit5", 496, 120, 289, 35, "", 24},
    {"Edit6", 496, 168, 289, 35, "", 24},
    {"Edit7", 496, 216, 289, 35, "", 24},
    {"Edit8", 176, 296, 609, 35, "", 24},
    {"Edit9", 176, 336, 609, 35, "", 24},
    {"Edit10", 176, 376, 609, 35, "", 24},
    {"Edit11", 176, 424, 609, 35, "", 24},
    {"Edit12", 176, 464, 609, 35, "", 24},
    {"Edit13", 176, 504, 609, 35, "", 24},
    {"Button1", 440, 256, 177, 33, "Вычислить", 24},
};
// clang-format on

const QStringList kWrapped = {"Label11", "Label19", "Label20"};

// The labels sized to their texts in Times New Roman on Windows. Drawn with
// FreeType at full hinting, which rounds Liberation Serif's advances up,
// these come out 1 or 2 px wider than their boxes: so it is on the offscreen
// platform on Windows (its own font engine, not the system's) and under
// wine (whose GDI draws with FreeType).
bool WiderUnderFullHinting(const QString& name) {
#ifdef Q_OS_WIN
  // The list has to be exact: a listed label that does fit counts as an unexpected pass, which
  // QtTest reports as a failure.
  return (UnderWine() || QGuiApplication::platformName() == QLatin1String("offscreen")) &&
         QStringList{"Label1", "Label2", "Label7", "Label20"}.contains(name);
#else
  Q_UNUSED(name);
  return false;
#endif
}

}  // namespace

// The values streamed into a row must follow the order and types of the columns, and controls()
// fetches them by the same names.
void LayoutTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("textHeight");
  for (const Control& control : kControls) {
    QTest::newRow(control.name) << QString(control.name)
                                << QRect(control.left, control.top, control.width, control.height)
                                << QString::fromUtf8(control.text) << control.text_height;
  }
}

// Runs once per table row: first the checks common to every control, then those for a label, an
// edit or the button, told apart by qobject_cast.
void LayoutTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  QFETCH(int, textHeight);

  FormDriver driver;
  auto* control = driver.Form().findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // findChild also searches nested widgets. A direct child of the form has its geometry in the
  // form's coordinates, which the next comparison relies on.
  QCOMPARE(control->parentWidget(), &driver.Form());
  QCOMPARE(control->geometry(), place);
  QVERIFY(control->isVisible());
  QCOMPARE(control->toolTip(), QString());

  // QFont gives back the family asked for, so this holds even where another font is substituted.
  // The pixel size below comes from QFontInfo, which describes the font really used.
  QCOMPARE(control->font().family(), QString("Times New Roman"));
  QCOMPARE(control->font().styleStrategy(), QFont::PreferNoShaping);
  QCOMPARE(QFontInfo(control->font()).pixelSize(), textHeight);
  const QFontMetrics metrics(control->font());

  if (auto* label = qobject_cast<QLabel*>(control)) {
    QCOMPARE(label->text(), text);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->wordWrap(), kWrapped.contains(name));
    // The text fits its box: on one line, or on two where the label wraps.
    const auto expect_wider = [&name] {
      if (WiderUnderFullHinting(name)) {
        // Applies to the next check alone, so the lambda is called immediately before the width
        // comparison. Continue lets the rest of the row run after the expected failure.
        QEXPECT_FAIL("", "FreeType's full hinting widens the text by 1 or 2 px", Continue);
      }
    };
    if (label->wordWrap()) {
      // Wraps at the box's width but may return a rectangle larger than the box, which is what the
      // checks below look for.
      const QRect needed =
          metrics.boundingRect(QRect(QPoint(), place.size()), Qt::TextWordWrap, text);
      // Taller than one line means that the text did wrap. Two lines are what the boxes hold:
      // Label11 is 54 px high, twice the 27 px of the one-line labels.
      QVERIFY2(needed.height() > metrics.lineSpacing(), qPrintable(name));
      QVERIFY2(needed.height() <= place.height() + metrics.leading(), qPrintable(name));
      expect_wider();
      QVERIFY2(needed.width() <= place.width(),
               qPrintable(QString("%1: %2 px wide").arg(name).arg(needed.width())));
    } else {
      // Trailing blanks may reach past the box; the visible text may not.
      const QString visible = QString(text).remove(QRegularExpression(" +$"));
      // "x1 = " is measured as "x1 =", and the empty Label10 gives 0, which fits its 6 px.
      const int advance = metrics.horizontalAdvance(visible);
      expect_wider();
      QVERIFY2(advance <= place.width(),
               qPrintable(QString("%1: %2 px wide").arg(name).arg(advance)));
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Drops "Edit", so "Edit13" gives 13. Edits 1 to 4 take the coefficients; from 5 on they show
    // results and are read-only, yet still take the focus by Tab and click.
    const int number = name.mid(4).toInt();
    QCOMPARE(edit->isReadOnly(), number >= 5);
    QCOMPARE(edit->focusPolicy(), Qt::StrongFocus);
    QVERIFY(edit->hasFrame());
    QCOMPARE(edit->text(), number == 1 ? QString("1") : QString());  // A after the activation
  } else {
    // Whatever is neither label nor edit must be a button; another kind of widget gives null here
    // and fails.
    auto* button = qobject_cast<QPushButton*>(control);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), text);
    QVERIFY(!button->isDefault());
  }
}

void LayoutTest::window() {
  // Read before the driver builds the form, as the comparison after it needs the earlier value.
  const QFont application_font = QApplication::font();
  FormDriver driver;
  // Lent to the form while it was built, and given back.
  QCOMPARE(QApplication::font(), application_font);
  // Were the two fonts equal, the comparison above would pass even if the design font had been
  // left in place.
  QVERIFY(QApplication::font() != TForm1::DesignFont());
  QWidget& form = driver.Form();
  QCOMPARE(form.objectName(), QString("Form1"));
  QVERIFY(QString(form.metaObject()->className()).endsWith("TForm1"));
  QVERIFY(form.isWindow());
  QCOMPARE(form.size(), QSize(792, 541));
  QCOMPARE(form.minimumSize(), QSize(792, 541));
  // Minimise, maximise and close in the caption bar.
  QVERIFY(form.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                                       Qt::WindowSystemMenuHint));
  QCOMPARE(form.windowTitle(),
           QString::fromUtf8("Решение кубического уравнения по формуле Кардано. "
                             "http://cubic.example.org"));
  QCOMPARE(form.font().family(), QString("Times New Roman"));
  QCOMPARE(form.font(), TForm1::DesignFont());
  // A line spacing equal to the design height means a scale of 1, so the table's pixels apply
  // unchanged.
  QCOMPARE(QFontMetrics(form.font()).lineSpacing(), kDesignTextHeight);
  // Counts nested widgets too, so a helper widget inside a control, such as an edit's clear
  // button, would also break the match.
  QCOMPARE(form.findChildren<QWidget*>().size(), qsizetype(std::size(kControls)));
  QCOMPARE(QGuiApplication::desktopFileName(), QString("cubic"));
  QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());

  const QIcon icon = QApplication::windowIcon();
  QVERIFY(!icon.isNull());
  QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
  const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
  QVERIFY(picture.hasAlphaChannel());
  // QRgb includes the alpha, so transparent pixels take their own place in the set beside the
  // opaque colours.
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
  }
  QVERIFY(colours.size() <= 17);                           // 16 colours and the transparent one
  QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);                // a transparent corner
  QCOMPARE(picture.pixel(2, 1), qRgb(0, 0, 0));            // the black frame
  QCOMPARE(picture.pixel(5, 5), qRgb(255, 255, 0));        // the yellow ground
  QCOMPARE(picture.pixel(15, 5), qRgb(0x80, 0x80, 0x80));  // the grey axis
  QCOMPARE(picture.pixel(26, 5), qRgb(255, 0, 0));         // the red curve
  QCOMPARE(picture.pixel(5, 16), qRgb(0, 0, 0x80));        // the navy roots
}

void LayoutTest::colours() {
  FormDriver driver;
  driver.Edit(8).setText("8");
  const QImage image = driver.Form().grab().toImage();
  const qreal scale = image.devicePixelRatio();
  // Takes form coordinates and scales them to the image's pixels: at a ratio of 2, (100, 492)
  // reads pixel (200, 984).
  const auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * scale); };

  const QColor yellow(255, 255, 0);
  const QColor white(255, 255, 255);
  QCOMPARE(at(2, 2), yellow);      // the window
  QCOMPARE(at(100, 492), yellow);  // inside Label20, after "методом:"
  QCOMPARE(at(780, 100), yellow);  // inside Label11, after its second line
  QCOMPARE(at(300, 110), white);   // Edit1
  QCOMPARE(at(770, 140), white);   // Edit5, read-only
  QCOMPARE(at(770, 520), white);   // Edit13, read-only
  // A result is drawn in black on white.
  const QRect digit(QPoint(176, 296), QSize(40, 35));
  bool dark = false;
  for (int y = digit.top(); y <= digit.bottom(); ++y) {
    // The limit of 64 out of 255 allows for smoothed glyph edges, where no pixel need be pure
    // black. QRect's right and bottom are inclusive, here 215 and 330, hence the <= in both loops.
    for (int x = digit.left(); x <= digit.right(); ++x) dark = dark || at(x, y).lightness() < 64;
  }
  QVERIFY(dark);
}

void LayoutTest::tabOrder() {
  FormDriver driver;
  driver.ClickInto(1);
  QStringList visited;
  // Thirteen edits and the button make 14 stops, so the last Tab must come back to Edit1 and close
  // the circle.
  for (int step = 0; step < 14; ++step) {
    driver.Type("{Tab}");
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited,
           (QStringList{"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                        "Edit10", "Edit11", "Edit12", "Edit13", "Button1", "Edit1"}));
}

// Covers the same 14 controls that Tab reaches, the ones a screen reader announces by these names.
void LayoutTest::accessibleNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("accessibleName");
  const char* const names[][2] = {
      {"Edit1", "Коэффициент A"},
      {"Edit2", "Коэффициент B"},
      {"Edit3", "Коэффициент C"},
      {"Edit4", "Коэффициент D"},
      {"Edit5", "p"},
      {"Edit6", "q"},
      {"Edit7", "q^2/4+p^3/27"},
      {"Edit8", "x1 по формуле Кардано"},
      {"Edit9", "x2 по формуле Кардано"},
      {"Edit10", "x3 по формуле Кардано"},
      {"Edit11", "x1 приближённым методом"},
      {"Edit12", "x2 приближённым методом"},
      {"Edit13", "x3 приближённым методом"},
      {"Button1", "Вычислить"},
  };
  for (const auto& [name, accessible] : names) {
    QTest::newRow(name) << QString(name) << QString::fromUtf8(accessible);
  }
}

void LayoutTest::accessibleNames() {
  QFETCH(QString, name);
  QFETCH(QString, accessibleName);
  FormDriver driver;
  QCOMPARE(driver.Form().findChild<QWidget*>(name)->accessibleName(), accessibleName);
}

void LayoutTest::scalesWithTextHeight() {
  TForm1 form;
  // Scaling to the design height must change nothing, which also leaves the form at its designed
  // geometry for the doubling below.
  ScaleToTextHeight(form, kDesignTextHeight);
  QCOMPARE(form.findChild<QWidget*>("Edit1")->geometry(), QRect(56, 96, 265, 35));

  // Twice the text height doubles positions as well as sizes: Edit1 at 56, 96 with 265 x 35 goes
  // to 112, 192 with 530 x 70.
  ScaleToTextHeight(form, 2 * kDesignTextHeight);
  QCOMPARE(form.size(), QSize(1584, 1082));
  QCOMPARE(form.minimumSize(), form.size());
  QCOMPARE(form.findChild<QWidget*>("Edit1")->geometry(), QRect(112, 192, 530, 70));
  QCOMPARE(form.findChild<QWidget*>("Label20")->geometry(), QRect(0, 928, 220, 76));
  QCOMPARE(form.findChild<QWidget*>("Button1")->geometry(), QRect(880, 512, 354, 66));
}

void LayoutTest::maximised() {
  FormDriver driver;
  QWidget& form = driver.Form();
  form.showMaximized();
  // The window manager may act later, so the state is polled while events are processed.
  QTRY_VERIFY(form.isMaximized());
  // Larger than the window unless the screen is too small (at a scale
  // factor of 2 the offscreen screen is 400 x 300).
  const QSize screen = form.screen()->availableSize();
  if (screen.width() > 792 && screen.height() > 541) {
    QTRY_VERIFY(form.width() > 792 && form.height() > 541);
  }
  for (const Control& control : kControls) {
    const QWidget* widget = form.findChild<QWidget*>(control.name);
    QCOMPARE(widget->geometry(), QRect(control.left, control.top, control.width, control.height));
  }

  form.showNormal();
  QTRY_COMPARE(form.size(), QSize(792, 541));
}

void LayoutTest::sizeKept() {
#ifdef Q_OS_WIN
  QSKIP("Windows' frame without a sizing border keeps the size there");
#endif
  FormDriver driver;
  QWidget& form = driver.Form();
  QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  form.resize(942, 641);
  // Compared without waiting: the size has to be put back within the resize call itself.
  QCOMPARE(form.size(), QSize(792, 541));
  QCOMPARE(form.findChild<QWidget*>("Edit13")->geometry(), QRect(176, 504, 609, 35));
}

}  // namespace cubic::test
