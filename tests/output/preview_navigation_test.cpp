// SPDX-License-Identifier: Apache-2.0
// The preview window as a document viewer: pages scrolled continuously and
// painted on demand, the page box, page keys, zoom box and zoom keys, the
// wheel, the toolbar in a narrow window, tooltips and the keys that close it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

#include "output/windows/page_view.h"
#include "output/windows/preview_window.h"
#include "output/windows/preview_zoom.h"
#include "tests/output/preview_test_support.h"
#include "tests/output/sample_report.h"

namespace billprint {
namespace {

using testing::Action;
using ::testing::HasSubstr;
using testing::PreviewAndCheck;
using testing::SampleReport;

// The object name is the link to the window's own code: the lookup has to succeed, because the
// reference is formed straight from the pointer it gives.
QLineEdit& PageBox(PreviewWindow& window) {
  return *window.findChild<QLineEdit*>(QStringLiteral("previewPageBox"));
}

// The box is returned whole because tests need both sides of it: currentText for what it shows and
// lineEdit for typing into it.
QComboBox& ZoomBox(PreviewWindow& window) {
  return *window.findChild<QComboBox*>(QStringLiteral("previewZoomBox"));
}

// Whether the view's visible part holds ink (text or rules) rather than a blank sheet.
int DarkPixels(const QImage& image) {
  // Returns a count, so each caller sets its own threshold. A pixel counts when its grey value is
  // below 64 of 255: black text at 0 does, a mid grey of 128 or white paper at 255 does not.
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
  return dark;
}

// The delta is in eighths of a degree, so 120 is one notch of an ordinary wheel; positive values
// scroll up or zoom in. The pixel delta is left empty, which leaves the view the angle alone to go
// by.
void Wheel(PageView& view, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF at(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
  QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  // Sent to the viewport, where a scroll area receives its wheel events, and delivered before
  // sendEvent returns, so callers can read the zoom or scroll position on the next line.
  QApplication::sendEvent(view.viewport(), &event);
}

TEST(PreviewWindowTest, ShowsTheFirstPageOfOneRunUnderTheTitle) {
  SampleReport report(60);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("开放式基金 对账单"));
    EXPECT_EQ(window.PageCount(), 2);
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_EQ(PageBox(window).text(), QStringLiteral("1"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("previewPageCount"))->text(),
              QStringLiteral("/ 2"));
    // Grabbing renders the viewport at once, without waiting for a paint event. It has to come
    // before PagePaints is read, since pages are painted on demand and the count could still be
    // zero.
    const QImage shot = window.View().viewport()->grab().toImage();
    EXPECT_GT(DarkPixels(shot), 100);  // the page's text and rules are there
    EXPECT_GE(window.View().PagePaints(), 1);
  }));
  // Read after the preview has returned, so whatever closing the window does is included in both
  // counts.
  EXPECT_EQ(report.beforePrintRuns, 1);
  EXPECT_EQ(report.afterPrintRuns, 0);  // never after a preview
}

TEST(PreviewWindowTest, PaintsOnlyThePageShown) {
  SampleReport report(2000);  // dozens of pages
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    ASSERT_GT(window.PageCount(), 30);
    PageView& view = window.View();
    // This grab forces the first painting, so the count read next is a baseline that already
    // includes the opening view.
    view.viewport()->grab();
    const int paints = view.PagePaints();
    EXPECT_LE(paints, 3);  // the first page, not every page
    const QImage first = view.viewport()->grab().toImage();
    view.SetCurrentPage(30);
    const QImage thirtieth = view.viewport()->grab().toImage();
    EXPECT_NE(first, thirtieth);
    // The allowance covers the repeated grab of page one as well as the view of page 30. With a
    // baseline of 1 the total may reach 4, far below what painting the pages jumped over would
    // cost.
    EXPECT_LE(view.PagePaints(), paints + 3);
  }));
}

TEST(PreviewWindowTest, PageKeysAndButtonsMoveBetweenPages) {
  SampleReport report(200);  // several pages
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    const int count = window.PageCount();
    ASSERT_GE(count, 4);
    QWidget& view = window.View();
    struct Step {
      Qt::Key key;
      int page;
    };
    // The steps form a chain: each starts on the page where the one before it ended. With four
    // pages the expected run is 2, 3, 4, 4, 3, 1, 1, so Page Down on the last page and Page Up on
    // the first must stay put.
    for (const Step step :
         {Step{Qt::Key_PageDown, 2}, Step{Qt::Key_PageDown, 3}, Step{Qt::Key_End, count},
          Step{Qt::Key_PageDown, count}, Step{Qt::Key_PageUp, count - 1}, Step{Qt::Key_Home, 1},
          Step{Qt::Key_PageUp, 1}}) {
      QTest::keyClick(&view, step.key);
      EXPECT_EQ(window.CurrentPage(), step.page) << QTest::toString(step.key);
      EXPECT_EQ(PageBox(window).text(), QString::number(step.page));
    }
    // The chain above ended on page one, where nothing lies before, so both backward actions must
    // be off.
    EXPECT_FALSE(Action(window, "previewFirstPage")->isEnabled());
    EXPECT_FALSE(Action(window, "previewPrevPage")->isEnabled());
    Action(window, "previewLastPage")->trigger();
    EXPECT_EQ(window.CurrentPage(), count);
    EXPECT_FALSE(Action(window, "previewNextPage")->isEnabled());
    Action(window, "previewPrevPage")->trigger();
    Action(window, "previewPrevPage")->trigger();
    // Two steps back from the last page. With at least four pages this is page two or later, so
    // stopping at the first page cannot produce the same number.
    EXPECT_EQ(window.CurrentPage(), count - 2);
  }));
}

TEST(PreviewWindowTest, PageBoxGoesToTheTypedPage) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    QLineEdit& box = PageBox(window);
    box.setFocus();
    // Selecting the old number makes the typed digit replace it; without this the 3 would be added
    // to the 1 already there.
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("3"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(window.CurrentPage(), 3);
    // A page past the last is not taken; the box shows the current page again.
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("999"));
    QTest::keyClick(&box, Qt::Key_Return);
    // Focus leaves the box before its text is read, so the check covers what remains after both
    // Return and the loss of focus, whichever of them puts the current page back.
    window.View().setFocus();
    EXPECT_EQ(window.CurrentPage(), 3);
    EXPECT_EQ(box.text(), QStringLiteral("3"));
  }));
}

TEST(PreviewWindowTest, ZoomKeysStepThroughThePercentages) {
  SampleReport report(3);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    PageView& view = window.View();
    struct Step {
      QKeyCombination key;
      int percent;
    };
    // Ctrl+0 comes first because the window opens at a fit whose percentage depends on its size;
    // from 100 % on, each key has one definite result. The last Ctrl+0 starts from 75 %, showing
    // that it also returns from below.
    for (const Step step :
         {Step{Qt::CTRL | Qt::Key_0, 100}, Step{Qt::CTRL | Qt::Key_Equal, 125},
          Step{Qt::CTRL | Qt::Key_Equal, 150}, Step{Qt::CTRL | Qt::Key_Minus, 125},
          Step{Qt::CTRL | Qt::Key_Minus, 100}, Step{Qt::CTRL | Qt::Key_Minus, 75},
          Step{Qt::CTRL | Qt::Key_0, 100}}) {
      QTest::keyClick(&view, step.key.key(), step.key.keyboardModifiers());
      // Zoom is a factor, 1.25 for 125 %. Rounding to a whole percentage keeps tiny floating-point
      // differences out of the comparison.
      EXPECT_EQ(std::lround(view.Zoom() * 100), step.percent);
      EXPECT_EQ(ZoomBox(window).currentText(), QStringLiteral("%1%").arg(step.percent));
    }
    // 100 % is the sheet at its size on a 96-dpi screen: 210 mm is 794 pixels.
    EXPECT_NEAR(view.SheetSize().width(), 794, 1);
  }));
}

TEST(PreviewWindowTest, ZoomBoxTakesTypedPercentAndFitChoices) {
  SampleReport report(3);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    PageView& view = window.View();
    QComboBox& zoom = ZoomBox(window);
    zoom.lineEdit()->setFocus();
    zoom.lineEdit()->selectAll();
    // The space before the percent sign is part of the test: the box must read the number through
    // it.
    QTest::keyClicks(zoom.lineEdit(), QStringLiteral("150 %"));
    QTest::keyClick(zoom.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(std::lround(view.Zoom() * 100), 150);
    EXPECT_EQ(view.Mode(), PageView::ZoomMode::Fixed);

    Action(window, "previewFitPage")->trigger();
    EXPECT_EQ(view.Mode(), PageView::ZoomMode::FitPage);
    EXPECT_EQ(zoom.currentText(), QStringLiteral("整页"));
    // Both sides are checked because the tighter one sets the zoom: a fit to the height alone
    // could still be too wide for the view.
    EXPECT_LE(view.SheetSize().height(), view.viewport()->height());
    EXPECT_LE(view.SheetSize().width(), view.viewport()->width());
    // This relies on so short a report filling a single page: in a continuous view further sheets
    // would lie below and give the bar a range.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);  // nothing to scroll

    Action(window, "previewFitWidth")->trigger();
    EXPECT_EQ(view.Mode(), PageView::ZoomMode::FitWidth);
    EXPECT_LE(view.SheetSize().width(), view.viewport()->width());
    // Less only the margins and the room for the vertical scroll bar.
    EXPECT_GT(view.SheetSize().width(), view.viewport()->width() - 60);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    // A fit shows its name, not the percentage it comes to.
    EXPECT_EQ(zoom.currentText(), QStringLiteral("页宽"));

    // Fit width follows the window's size, and still shows its name.
    const int before = view.SheetSize().width();
    // The width is compared directly after the resize, with no event processing in between, so the
    // view has to refit as part of the resize itself.
    window.resize(window.width() - 200, window.height());
    EXPECT_LT(view.SheetSize().width(), before);
    EXPECT_EQ(zoom.currentText(), QStringLiteral("页宽"));

    // Chosen from the box's list, a fit shows its name too.
    zoom.setCurrentIndex(zoom.findText(QStringLiteral("整页")));
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice. The
    // signal is therefore emitted by hand to stand for the click in the list.
    emit zoom.activated(zoom.currentIndex());
    EXPECT_EQ(view.Mode(), PageView::ZoomMode::FitPage);
    EXPECT_EQ(zoom.currentText(), QStringLiteral("整页"));
  }));
}

// What is typed is what is taken: the box's own steps ("300%", "200%",
// "125%", "25%") begin with the same digits as many typed percentages and
// must not complete them.
TEST(PreviewWindowTest, ZoomBoxTakesExactlyTheTypedPercent) {
  // The percentage is the one expected after clamping: typed 1, 2 and 7 all give 10, while the
  // other entries come out as typed. It is a long to match what std::lround returns.
  struct Case {
    const char* typed;
    long percent;
  };
  // clang-format off
  const Case cases[] = {
      {"30", 30},   {"20", 20},     {"12", 12},   {"2", 10},  {"10", 10},  {"15", 15},
      {"40%", 40},  {"50 %", 50},   {"300", 300}, {"125", 125}, {"7", 10}, {"800", 800},
      {"80", 80},   {"30%", 30},    {"1", 10},    {"250", 250}, {"400%", 400},
  };
  // clang-format on
  SampleReport report(3);
  ASSERT_TRUE(PreviewAndCheck(report, [&cases](PreviewWindow& window) {
    PageView& view = window.View();
    QComboBox& zoom = ZoomBox(window);
    // All cases share one window, so an entry that was ignored would leave the previous zoom
    // behind. After "12", for example, the typed "2" must move the zoom from 12 to 10.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      zoom.lineEdit()->setFocus();
      zoom.lineEdit()->selectAll();
      QTest::keyClicks(zoom.lineEdit(), QString::fromUtf8(c.typed));
      // Return follows the last digit directly, so a completion offered for the typed text would
      // be committed with it: "30" would become 300 instead of 30.
      QTest::keyClick(zoom.lineEdit(), Qt::Key_Return);
      EXPECT_EQ(std::lround(view.Zoom() * 100), c.percent);
      EXPECT_EQ(view.Mode(), PageView::ZoomMode::Fixed);
      EXPECT_EQ(zoom.currentText(), QStringLiteral("%1%").arg(c.percent));
    }
  }));
}

TEST(PreviewWindowTest, CtrlWheelZoomsAndTheWheelScrollsOnThroughThePages) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    PageView& view = window.View();
    // A fixed 100 % replaces the opening fit, so that the wheel steps below start from a known
    // place.
    view.SetZoom(1.0);
    Wheel(view, 120, Qt::ControlModifier);
    EXPECT_EQ(std::lround(view.Zoom() * 100), 125);
    // One event carrying two notches must take two steps: 125 to 100 to 75. Treating it as a
    // single step would stop at 100.
    Wheel(view, -240, Qt::ControlModifier);
    EXPECT_EQ(std::lround(view.Zoom() * 100), 75);
    EXPECT_EQ(window.CurrentPage(), 1);  // zooming turns no page

    // The pages lie one below the other: the wheel scrolls from the first
    // into the second without a jump, and the page box follows.
    view.SetZoom(1.0);
    QScrollBar& bar = *view.verticalScrollBar();
    int last = bar.value();
    // The limit of 200 notches ends the loop even if the current page never changes; the check
    // after it then reports the failure.
    for (int step = 0; step < 200 && window.CurrentPage() == 1; ++step) {
      Wheel(view, -120, Qt::NoModifier);
      // Each notch must move the view forward, but by no more than one page step. The two bounds
      // together rule out both a stuck wheel and a jump that would skip content.
      ASSERT_GT(bar.value(), last);
      ASSERT_LE(bar.value() - last, bar.pageStep());
      last = bar.value();
    }
    EXPECT_EQ(window.CurrentPage(), 2);
    EXPECT_EQ(PageBox(window).text(), QStringLiteral("2"));
    // The second page now fills most of the view, the first still shows.
    EXPECT_LT(view.SheetRect(1).bottom(), view.viewport()->height() / 2);
    EXPECT_GT(view.SheetRect(1).bottom(), 0);
    // Four notches up in all, to carry the view back over the boundary just crossed and make the
    // first page current again.
    Wheel(view, 240, Qt::NoModifier);
    Wheel(view, 240, Qt::NoModifier);
    EXPECT_EQ(window.CurrentPage(), 1);
  }));
}

TEST(PreviewWindowTest, PageBoxFollowsThePageScrolledIntoView) {
  SampleReport report(400);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    PageView& view = window.View();
    const int count = window.PageCount();
    ASSERT_GE(count, 6);
    QScrollBar& bar = *view.verticalScrollBar();
    // The two sizes test different layouts: large sheets at 100 %, and small ones at 25 %, where
    // several can share the view and the one at the top has to be chosen.
    for (const double zoom : {1.0, 0.25}) {
      view.SetZoom(zoom);
      // SheetRect is measured from the viewport's top and shifts with every scroll, so its top is
      // added to the bar's present value. With the bar at 500 and the sheet at 700, the target is
      // 1200. The order 3, 5, 2 covers moves both ways, a negative top included.
      for (const int page : {3, 5, 2}) {
        // The sheet's top scrolled to the view's top.
        bar.setValue(bar.value() + view.SheetRect(page).top());
        EXPECT_EQ(window.CurrentPage(), page) << zoom;
        EXPECT_EQ(PageBox(window).text(), QString::number(page)) << zoom;
      }
    }
    view.SetZoom(1.0);
    // The end of the range must count as the last page, even where that page is too short for its
    // top to reach the top of the view.
    bar.setValue(bar.maximum());
    EXPECT_EQ(window.CurrentPage(), count);
    bar.setValue(0);
    EXPECT_EQ(window.CurrentPage(), 1);
  }));
}

TEST(PreviewWindowTest, PaintsOnlyThePagesInView) {
  SampleReport report(3000);  // dozens of pages
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    PageView& view = window.View();
    ASSERT_GT(window.PageCount(), 45);
    view.SetZoom(0.25);  // several sheets one below the other in the view
    view.SetCurrentPage(40);
    // Taken after the zoom and the jump, so the difference measured below comes from the grab
    // alone.
    int before = view.PagePaints();
    view.viewport()->grab();
    int inView = 0;
    for (int page = 1; page <= window.PageCount(); ++page) {
      // Page numbers start at 1. A sheet showing even a strip at the view's edge counts, since it
      // has to be painted too.
      inView += view.SheetRect(page).intersects(view.viewport()->rect()) ? 1 : 0;
    }
    // Guards the next check: with a single sheet in view, equality would say little about how
    // several are handled.
    EXPECT_GE(inView, 2);
    // Equality works both ways: a sheet left blank makes the count too low, one painted twice or
    // out of view makes it too high.
    EXPECT_EQ(view.PagePaints() - before, inView);
    EXPECT_TRUE(view.SheetRect(40).intersects(view.viewport()->rect()));
  }));
}

// Each key as on a desktop, to the view that has the focus: where it leaves
// the page and the zoom box.
TEST(PreviewWindowTest, ViewerKeysTurnPagesAndZoom) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    const int count = window.PageCount();
    ASSERT_GE(count, 4);
    QWidget& view = window.View();
    // Page and zoom text are the state after the key, and each row continues from the one before.
    // The fit name stays until Ctrl+0 makes the zoom a fixed percentage; from there the page must
    // hold still while zooming, and the zoom while turning pages.
    struct Step {
      QKeyCombination key;
      int page;
      const char* zoom;
    };
    // clang-format off
    const Step steps[] = {
        {Qt::Key_Space,                  2,         "页宽"},
        {Qt::Key_Space,                  3,         "页宽"},
        {Qt::SHIFT | Qt::Key_Space,      2,         "页宽"},
        {Qt::Key_Right,                  3,         "页宽"},
        {Qt::Key_Left,                   2,         "页宽"},
        {Qt::CTRL | Qt::Key_End,         count,     "页宽"},
        {Qt::Key_Space,                  count,     "页宽"},
        {Qt::Key_Right,                  count,     "页宽"},
        {Qt::Key_Left,                   count - 1, "页宽"},
        {Qt::CTRL | Qt::Key_Home,        1,         "页宽"},
        {Qt::Key_Left,                   1,         "页宽"},
        {Qt::SHIFT | Qt::Key_Space,      1,         "页宽"},
        {Qt::CTRL | Qt::Key_0,           1,         "100%"},
        {Qt::Key_Plus,                   1,         "125%"},
        {Qt::Key_Equal,                  1,         "150%"},
        {Qt::Key_Minus,                  1,         "125%"},
        {Qt::Key_Minus,                  1,         "100%"},
        {Qt::Key_Minus,                  1,         "75%"},
        {Qt::Key_Space,                  2,         "75%"},
        {Qt::CTRL | Qt::Key_Minus,       2,         "50%"},
        {Qt::CTRL | Qt::Key_Equal,       2,         "75%"},
    };
    // clang-format on
    for (const Step& step : steps) {
      // The readable key name goes into the failure messages, since many rows expect the same page
      // and zoom.
      const QString name = QKeySequence(step.key).toString();
      QTest::keyClick(&view, step.key.key(), step.key.keyboardModifiers());
      EXPECT_EQ(window.CurrentPage(), step.page) << name.toStdString();
      EXPECT_EQ(PageBox(window).text(), QString::number(step.page)) << name.toStdString();
      EXPECT_EQ(ZoomBox(window).currentText(), QString::fromUtf8(step.zoom)) << name.toStdString();
    }
  }));
}

// The keys that close a document viewer close the preview, and the preview
// returns. Esc is not one of them: a stray Esc must not end the job.
TEST(PreviewWindowTest, CloseKeysCloseThePreview) {
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_Q}) {
    const std::string name = QKeySequence(key).toString().toStdString();
    SampleReport report(3);
    // Starts as true so that the test fails if the callback never runs or its assertion leaves
    // early; only a window seen to be hidden clears it.
    bool open = true;
    // PreviewReport does not return until the preview closes, so the key press is queued
    // beforehand and runs from the preview's own event loop.
    QTimer::singleShot(0, [&] {
      PreviewWindow* window = testing::OpenPreview();
      ASSERT_NE(window, nullptr);
      // Qt matches a window's shortcuts only while that window is active, so activation has to
      // come before the key.
      QApplication::setActiveWindow(window);
      QTest::keyClick(&window->View(), key.key(), key.keyboardModifiers());
      open = window->isVisible();
      // When the key did not work the window is closed here; otherwise PreviewReport would go on
      // waiting and the test would hang instead of failing.
      if (open) window->close();
    });
    PreviewReport(report);
    EXPECT_FALSE(open) << name;
  }
}

TEST(PreviewWindowTest, EscCancelsTheEditInEachBoxAndNeverCloses) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    QLineEdit& page = PageBox(window);
    page.setFocus();
    page.selectAll();
    // Going to page two first makes the later check meaningful: Esc must bring back the current
    // page, not the number the box held at the start.
    QTest::keyClicks(&page, QStringLiteral("2"));
    QTest::keyClick(&page, Qt::Key_Return);
    page.setFocus();
    page.selectAll();
    // Typed but not confirmed with Return, so the 17 is an open edit for Esc to drop.
    QTest::keyClicks(&page, QStringLiteral("17"));
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(page.text(), QStringLiteral("2"));
    EXPECT_EQ(window.CurrentPage(), 2);
    // Esc also hands the focus back to the view, so the next keys turn pages instead of editing
    // the number.
    EXPECT_TRUE(window.View().hasFocus());

    QLineEdit& zoom = *ZoomBox(window).lineEdit();
    zoom.setFocus();
    zoom.selectAll();
    QTest::keyClicks(&zoom, QStringLiteral("250"));
    QTest::keyClick(&zoom, Qt::Key_Escape);
    // The zoom was a fit when the edit began, so the box must return to the fit's name and not to
    // the percentage it amounts to.
    EXPECT_EQ(zoom.text(), QStringLiteral("页宽"));
    EXPECT_EQ(window.View().Mode(), PageView::ZoomMode::FitWidth);

    // Sent to the view and to the window itself, with no edit open, since a shortcut could be
    // attached to either one.
    QTest::keyClick(&window.View(), Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
  }));
}

// Keys typed into the page box are the page number, not the window's keys.
TEST(PreviewWindowTest, PageBoxTakesItsOwnKeys) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    QLineEdit& box = PageBox(window);
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("4"));
    // In the view these three keys would go back a page, go forward a page and zoom out. Here Left
    // and Right move the cursor around the 4, and the minus must leave the number readable.
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Right);
    QTest::keyClick(&box, Qt::Key_Minus);
    // The typed 4 has not been confirmed, so the page must still be the first; Return below is
    // what makes the move.
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_EQ(ZoomBox(window).currentText(), QStringLiteral("页宽"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(window.CurrentPage(), 4);
  }));
}

// A narrow window keeps Save, Print and Close in view; the page controls
// give way first. Previous and Next stand either side of the page box alone.
TEST(PreviewWindowTest, ToolbarKeepsPrintAndCloseInANarrowWindow) {
  SampleReport report(200);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    const auto button = [&window](const char* name) -> QWidget* {
      QAction* action = Action(window, name);
      // An action's button belongs to the toolbar that holds it, and widgetForAction gives null
      // for the others, so each bar is asked in turn.
      for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (QWidget* widget = bar->widgetForAction(action)) return widget;
      }
      return nullptr;
    };
    // Positions are converted to the window's coordinates, because widgets with different parents
    // cannot be compared by their own geometry.
    const auto placeIn = [&window](QWidget* widget) {
      return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    };
    QWidget* previous = button("previewPrevPage");
    QWidget* next = button("previewNextPage");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    const QRect pageBox = placeIn(PageBox(window).parentWidget());
    // QRect's right edge is the last pixel inside, so touching widgets differ by 1. A limit of 8
    // allows for spacing but leaves no room for another button between.
    EXPECT_LE(pageBox.left() - placeIn(previous).right(), 8);
    EXPECT_LE(placeIn(next).left() - pageBox.right(), 8);

    for (const int width : {900, 600}) {
      window.resize(width, 700);
      // A resize can leave layout work posted for later. Delivering it now ensures that the
      // positions read below belong to the new width.
      QApplication::sendPostedEvents();
      for (const char* name : {"previewSavePdf", "previewPrint", "previewClose"}) {
        QWidget* widget = button(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isVisible()) << name << " at " << width;
        // Being visible is not enough, as a widget can be shown and still lie partly beyond the
        // window's edge; its whole rectangle must be inside.
        EXPECT_TRUE(window.rect().contains(placeIn(widget))) << name << " at " << width;
      }
    }
  }));
}

TEST(PreviewWindowTest, TooltipsNameTheShortcuts) {
  SampleReport report(3);
  ASSERT_TRUE(PreviewAndCheck(report, [](PreviewWindow& window) {
    for (const char* name :
         {"previewFirstPage", "previewPrevPage", "previewNextPage", "previewLastPage",
          "previewZoomIn", "previewZoomOut", "previewActualSize", "previewSavePdf", "previewPrint",
          "previewClose"}) {
      QAction* action = Action(window, name);
      ASSERT_NE(action, nullptr) << name;
      // An empty shortcut would make the tooltip check pass for any text, because every string
      // contains the empty one.
      ASSERT_FALSE(action->shortcut().isEmpty()) << name;
      EXPECT_THAT(action->toolTip().toStdString(),
                  HasSubstr(action->shortcut().toString(QKeySequence::NativeText).toStdString()))
          << name;
    }
  }));
}

struct ZoomTextCase {
  const char* text;
  double zoom;  // 0: not taken
};

class ZoomPercentTest : public ::testing::TestWithParam<ZoomTextCase> {};

TEST_P(ZoomPercentTest, ReadsPercentagesClampedToTheZoomRange) {
  const std::optional<double> zoom = ParseZoomPercent(GetParam().text);
  // Zero can mark a refused text because no accepted text yields it: "0" itself is among the
  // refused ones.
  if (GetParam().zoom == 0) {
    EXPECT_FALSE(zoom) << *zoom;
  } else {
    ASSERT_TRUE(zoom);
    EXPECT_DOUBLE_EQ(*zoom, GetParam().zoom);
  }
}

// Out-of-range and invalid texts are treated differently: "5%" is raised to the minimum and "5000"
// lowered to the maximum, but "0" and "-50" are refused outright. Spaces around the number and the
// sign are accepted, while a stray letter as in "12x" rejects the whole text.
INSTANTIATE_TEST_SUITE_P(Texts, ZoomPercentTest,
                         ::testing::Values(ZoomTextCase{"130", 1.3}, ZoomTextCase{"130%", 1.3},
                                           ZoomTextCase{" 62.5 % ", 0.625},
                                           ZoomTextCase{"5%", kMinZoom},
                                           ZoomTextCase{"5000", kMaxZoom}, ZoomTextCase{"", 0},
                                           ZoomTextCase{"%", 0}, ZoomTextCase{"abc", 0},
                                           ZoomTextCase{"0", 0}, ZoomTextCase{"-50", 0},
                                           ZoomTextCase{"12x", 0}));

TEST(ZoomStepTest, StepsFromBetweenTheSteps) {
  EXPECT_DOUBLE_EQ(NextZoomStep(1.0), 1.25);
  EXPECT_DOUBLE_EQ(NextZoomStep(1.1), 1.25);
  EXPECT_DOUBLE_EQ(PreviousZoomStep(1.1), 1.0);
  // At or beyond the last step the zoom stays where it is. From 5.0, stepping in must not fall
  // back to 4.0, just as stepping out from 0.2 must not rise to 0.25.
  EXPECT_DOUBLE_EQ(NextZoomStep(4.0), 4.0);
  EXPECT_DOUBLE_EQ(NextZoomStep(5.0), 5.0);
  EXPECT_DOUBLE_EQ(PreviousZoomStep(0.25), 0.25);
  EXPECT_DOUBLE_EQ(PreviousZoomStep(0.2), 0.2);
  // A fit zoom a hair off a step steps past it, not onto it.
  EXPECT_DOUBLE_EQ(NextZoomStep(0.999), 1.25);
}

}  // namespace
}  // namespace billprint
