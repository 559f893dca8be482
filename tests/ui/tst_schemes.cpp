// The scheme choice and the schematic panel: where each picture lands in its
// box, the black-wins reduction on both drawings, and what the panel shows in
// each state of the choice.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "main.h"
#include "picture_box.h"
#include "window_fixture.h"
#include "zerval/app/decimal_separator_holder.h"

namespace {

// Splits grey levels at 128, so the tests compare black against white rather than exact colours.
// The coordinates must lie inside the image.
bool IsBlack(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// LoadResources() runs first because the names passed here are ":/" resource paths. A picture that
// does not load ends the whole run through qFatal, so callers never have to handle a null image.
QImage Load(const QString& name) {
    LoadResources();
    QImage image(name);
    if (image.isNull()) {
        qFatal("cannot load %s", qPrintable(name));
    }
    return image;
}

// The width comes from the first row, so the list must not be empty and no row may be shorter than
// the first. '#' becomes black and any other character white.
QImage FromRows(const QStringList& rows) {
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                 QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

// Reverses FromRows, so a drawn image can be compared with rows written out in the test, and a
// mismatch is reported as readable text.
QStringList ToRows(const QImage& image) {
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            row += IsBlack(image, x, y) ? '#' : '.';
        }
        rows << row;
    }
    return rows;
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The helpers above the slots stay out of that section so that they are not run as
// tests.
class SchemesTest : public WindowFixture {
    Q_OBJECT

  private:
    // Renders the panel together with its visible children, so a drawing that is hidden or covered
    // by another leaves no trace in the image.
    QImage Panel() const { return Find<QWidget>("Panel1")->grab().toImage(); }
    QStringList Texts() const { return Fields() + Results(); }
    // Sends a real click to the middle of the button, so the choice goes through the same event
    // path as the user's, unlike setChecked().
    void Choose(const char* name) { QTest::mouseClick(Find<QRadioButton>(name), Qt::LeftButton); }

  private slots:
    // Runs before every test function and again before every data row, paired with cleanup().
    // Tests may therefore hide boxes or change the choice without restoring them.
    void init() { OpenWindow(); }

    void cleanup() { CloseWindow(); }

    void placement_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<bool>("center");
        QTest::addColumn<QRect>("drawn");
        // The width limits the scale: 185 * 361 / 394 is 169.5, cut to 169. The 8 rows left over
        // in the box are split evenly, which puts the top at 4.
        QTest::newRow("bridge in Image1")
            << QSize(394, 185) << QSize(361, 177) << true << true << true << QRect(0, 4, 361, 169);
        // Stretching without keeping proportions fills the box exactly, so the width shrinks from
        // 394 to 353 while the height grows from 151 to 153.
        QTest::newRow("half-wave in Image2") << QSize(394, 151) << QSize(353, 153) << true << false
                                             << false << QRect(0, 0, 353, 153);
        // Without stretch a picture that already fits is not enlarged. Centring halves the odd
        // remainders 61 and 31 and drops the fraction, giving 30 and 15.
        QTest::newRow("small picture, proportional only")
            << QSize(40, 20) << QSize(101, 51) << false << true << true << QRect(30, 15, 40, 20);
        // Filling the width of 300 would need a height of 150, more than the 120 available, so the
        // height decides and the width becomes 240. Without centring the picture stays in the top
        // left corner.
        QTest::newRow("wide picture, height runs over")
            << QSize(200, 100) << QSize(300, 120) << true << true << false << QRect(0, 0, 240, 120);
        // Here the full height of 150 gives a width of 75, and the remaining 15 columns put the
        // left edge at 7.
        QTest::newRow("tall picture")
            << QSize(50, 100) << QSize(90, 150) << true << true << true << QRect(7, 0, 75, 150);
        // The full height of 100 would need a width of 60, twice the box, so the width of 30
        // decides. The height becomes 50 and centring moves it down by 25.
        QTest::newRow("tall picture, width runs over")
            << QSize(60, 100) << QSize(30, 100) << true << true << true << QRect(0, 25, 30, 50);
        // The picture keeps its own size and centring gives negative offsets. (50 - 185) / 2 is
        // -67.5 and must round toward zero to -67; rounding down would give -68.
        QTest::newRow("neither stretch nor proportional")
            << QSize(394, 185) << QSize(100, 50) << false << false << true
            << QRect(-147, -67, 394, 185);
    }

    void placement() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(bool, stretch);
        QFETCH(bool, proportional);
        QFETCH(bool, center);
        QFETCH(QRect, drawn);
        QCOMPARE(PlacePicture(picture, box, stretch, proportional, center), drawn);
    }

    void boxesOnTheForm() {
        auto* image1 = Find<TPictureBox>("Image1");
        auto* image2 = Find<TPictureBox>("Image2");
        QCOMPARE(image1->Picture().size(), QSize(394, 185));
        QCOMPARE(image2->Picture().size(), QSize(394, 151));
        QCOMPARE(image1->DrawnRect(), QRect(0, 4, 361, 169));
        QCOMPARE(image2->DrawnRect(), QRect(0, 0, 353, 153));
        // On the form the bridge covers x from 16 to 376 and y from 100 to 268, the half-wave
        // drawing x from 16 to 368 and y from 104 to 256. The second lies wholly inside the first,
        // which startShowsTheBridge() depends on.
        QCOMPARE(image1->mapTo(form_.get(), image1->DrawnRect().topLeft()), QPoint(16, 100));
        QCOMPARE(image2->mapTo(form_.get(), image2->DrawnRect().topLeft()), QPoint(16, 104));
        // The reduction is made once per picture and size, not per paint.
        const qint64 key = image1->DrawnImage().cacheKey();
        // repaint() paints at once instead of queueing an update, so the key is read after a real
        // paint. An image scaled anew would carry a different key even if its pixels were the
        // same.
        image1->repaint();
        QCOMPARE(image1->DrawnImage().cacheKey(), key);
    }

    // The application icon ships inside the program, at the size the title
    // bar and the task bar ask for.
    void icon() {
        const QImage icon = Load(":/pictures/zerval.png");
        QCOMPARE(icon.size(), QSize(32, 32));
    }

    // Reduced, a drawn pixel is black when any merged pixel is; enlarged,
    // rows repeat.
    void blackWins_data() {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("drawn");
        // Column 5 of 10 lands on 5 * 4 / 10 = 2, the third drawn column. Picking single source
        // columns instead of merging them could drop it.
        QTest::newRow("thin column survives") << QStringList{".....#....", ".....#...."}
                                              << QSize(4, 2) << QStringList{"..#.", "..#."};
        // Row 2 of 5 lands on 2 * 2 / 5 = 0, so the black row takes over the first drawn row
        // although the two rows merged with it are white.
        QTest::newRow("thin row survives") << QStringList{"...", "...", "###", "...", "..."}
                                           << QSize(3, 2) << QStringList{"###", "..."};
        // Both directions shrink at once: the dot at (4, 1) lands on 4 * 3 / 6 = 2 and 1 * 2 / 3 =
        // 0.
        QTest::newRow("single dot survives") << QStringList{"......", "....#.", "......"}
                                             << QSize(3, 2) << QStringList{"..#", "..."};
        // Source row y begins at drawn row y * 5 / 2, so row 0 fills rows 0 and 1, and row 1 fills
        // rows 2 to 4. The odd row goes to the later source row.
        QTest::newRow("enlarging repeats rows")
            << QStringList{"#.", ".#"} << QSize(2, 5) << QStringList{"#.", "#.", ".#", ".#", ".#"};
    }

    void blackWins() {
        QFETCH(QStringList, picture);
        QFETCH(QSize, size);
        QFETCH(QStringList, drawn);
        QCOMPARE(ToRows(ScaleBlackWins(FromRows(picture), size)), drawn);
    }

    // On both drawings at their real sizes: every black pixel of the picture
    // lands on a black drawn pixel, so no line is lost.
    void blackWinsOnTheDrawings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // These sizes repeat the drawn rectangles checked in boxesOnTheForm() and must change with
        // them. The bridge shrinks both ways, while the half-wave drawing shrinks in width and
        // grows slightly in height.
        QTest::newRow("bridge") << ":/pictures/bridge.bmp" << QSize(361, 169);
        QTest::newRow("half-wave") << ":/pictures/halfwave.bmp" << QSize(353, 153);
    }

    void blackWinsOnTheDrawings() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QImage picture = Load(name);
        const QImage drawn = ScaleBlackWins(picture, size);
        QCOMPARE(drawn.size(), size);
        int black = 0;
        int drawn_black = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!IsBlack(picture, x, y)) {
                    continue;
                }
                ++black;
                // Integer division keeps the target inside the drawn image: the last bridge
                // column, 393, gives 393 * 361 / 394 = 360, the last of 361.
                const int dx = x * size.width() / picture.width();
                const int dy = y * size.height() / picture.height();
                QVERIFY2(
                    IsBlack(drawn, dx, dy),
                    qPrintable(QString("(%1, %2) lost at (%3, %4)").arg(x).arg(y).arg(dx).arg(dy)));
            }
        }
        // An entirely black result would pass the loop above, so the drawn black pixels are
        // counted as well and held against the count in the source.
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                drawn_black += IsBlack(drawn, x, y) ? 1 : 0;
            }
        }
        // A picture without black pixels would skip every check in the first loop, so this makes
        // sure that there was something to lose.
        QVERIFY(black > 0);
        // Black wins, but the drawing does not turn into a black smear.
        QVERIFY2(drawn_black < black * 3 / 2, qPrintable(QString::number(drawn_black)));
    }

    // The thinnest lines of the bridge drawing: the 1-px upper input wire
    // and C2's 1-px leads.
    void bridgeThinLines() {
        const QImage picture = Load(":/pictures/bridge.bmp");
        const QSize size(361, 169);
        const QImage drawn = ScaleBlackWins(picture, size);
        // The same source-to-drawn mapping as in blackWinsOnTheDrawings(); row 29, for example,
        // lands on 29 * 169 / 185 = 26.
        const auto dx = [&](int x) { return x * size.width() / picture.width(); };
        const auto dy = [&](int y) { return y * size.height() / picture.height(); };
        for (int x = 80; x <= 130; ++x) {
            // Checking the source first proves that the coordinates really lie on the wire. If the
            // picture is redrawn, the test fails here and not as a scaling error.
            QVERIFY(IsBlack(picture, x, 29));
            QVERIFY2(IsBlack(drawn, dx(x), dy(29)), qPrintable(QString::number(x)));
        }
        for (int y : {95, 110, 125, 150, 160, 170}) {
            QVERIFY(IsBlack(picture, 209, y));
            QVERIFY2(IsBlack(drawn, dx(209), dy(y)), qPrintable(QString::number(y)));
        }
    }

    // At start both boxes are visible and the bridge drawing, painted last
    // and opaque, covers the half-wave drawing entirely.
    void startShowsTheBridge() {
        auto* image1 = Find<TPictureBox>("Image1");
        const QImage panel = Panel();
        const QImage bridge = image1->DrawnImage();
        // DrawnRect() is relative to the box, so its corner is mapped to the panel before pixels
        // of the two images are compared.
        const QPoint origin = image1->mapTo(Find<QWidget>("Panel1"), image1->DrawnRect().topLeft());
        for (int y = 0; y < bridge.height(); ++y) {
            for (int x = 0; x < bridge.width(); ++x) {
                // White pixels are compared too, so a line of the half-wave drawing showing
                // through the bridge's background would fail the test.
                QCOMPARE(IsBlack(panel, origin.x() + x, origin.y() + y), IsBlack(bridge, x, y));
            }
        }
        // Hiding Image1 now would reveal the other drawing beneath it.
        image1->hide();
        QVERIFY(Panel() != panel);
    }

    void states() {
        auto* image1 = Find<QWidget>("Image1");
        auto* image2 = Find<QWidget>("Image2");
        // Taken before the button is clicked, so the final comparison with it also requires that
        // the click leaves the panel's look unchanged.
        const QImage start = Panel();
        QTest::mouseClick(Find<QPushButton>("SpeedButton1"), Qt::LeftButton);
        // Read after the click, so whatever the click leaves in the fields and results is what the
        // scheme choices must preserve.
        const QStringList texts = Texts();

        // Clicking the checked button runs nothing: Image2 stays visible.
        Choose("RadioButton2");
        QVERIFY(image1->isVisible());
        QVERIFY(image2->isVisible());

        Choose("RadioButton1");
        QVERIFY(Find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!Find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(!image1->isVisible());
        QVERIFY(image2->isVisible());
        QVERIFY(Panel() != start);
        Choose("RadioButton1");
        QVERIFY(!image1->isVisible());

        Choose("RadioButton2");
        QVERIFY(image1->isVisible());
        // Image2 is now hidden, whereas at the start it was visible but covered. The panel must
        // look the same in both cases.
        QVERIFY(!image2->isVisible());
        // Back where it started, as the user sees it.
        QCOMPARE(Panel(), start);
        // Choosing a scheme touches neither fields nor results.
        QCOMPARE(Texts(), texts);
    }

    // A click anywhere in a button's rectangle chooses it, well past the end
    // of its caption, and a screen reader is told the whole rectangle.
    void wholeRectangleChooses_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("Однополупериодная, right edge") << "RadioButton1"
                                                       << "RadioButton2"
                                                       << "Image2" << QPoint(128, 8);
        QTest::newRow("Однополупериодная, bottom right corner") << "RadioButton1"
                                                                << "RadioButton2"
                                                                << "Image2" << QPoint(128, 16);
        QTest::newRow("Мостовая, past the caption") << "RadioButton2"
                                                    << "RadioButton1"
                                                    << "Image1" << QPoint(73, 8);
        QTest::newRow("Мостовая, right edge") << "RadioButton2"
                                              << "RadioButton1"
                                              << "Image1" << QPoint(112, 8);
    }

    void wholeRectangleChooses() {
        QFETCH(QString, button);
        QFETCH(QString, other);
        QFETCH(QString, shown);
        QFETCH(QPoint, at);
        auto* chosen = Find<QRadioButton>(button);
        // Confirms that the point belongs to the button, so a later failure means that the click
        // there was not taken as a choice.
        QVERIFY(chosen->rect().contains(at));
        // RadioButton2 is checked when the window opens, so without this step its rows would find
        // it checked even if the click did nothing.
        Find<QRadioButton>(other)->setChecked(true);
        QTest::mouseClick(chosen, Qt::LeftButton, {}, at);
        QVERIFY(chosen->isChecked());
        QVERIFY(Find<QWidget>(shown)->isVisible());

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chosen);
        QVERIFY(accessible != nullptr);
        // Accessible rectangles are in screen coordinates, hence the mapping of the button's
        // corner to global ones.
        QCOMPARE(accessible->rect(), QRect(chosen->mapToGlobal(QPoint(0, 0)), chosen->size()));
    }

    // A screen reader reaches the drawing the user sees, by its name and a
    // description of the circuit; the covered or hidden one it does not.
    void screenReaderReachesTheShownDrawing_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        const QString bridge = "Схема мостового выпрямителя";
        const QString half_wave = "Схема однополупериодного выпрямителя";
        // With no clicks Image2 is still a visible widget beneath the bridge, so this row covers
        // the covered case and the other two the hidden one.
        QTest::newRow("start") << QStringList() << "Image1" << bridge << "мостовой";
        QTest::newRow("half-wave chosen")
            << QStringList{"RadioButton1"} << "Image2" << half_wave << "однополупериодный";
        QTest::newRow("bridge chosen again")
            << QStringList{"RadioButton1", "RadioButton2"} << "Image1" << bridge << "мостовой";
    }

    void screenReaderReachesTheShownDrawing() {
        QFETCH(QStringList, choices);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(QString, words);
        for (const QString& choice : choices) {
            Choose(qPrintable(choice));
        }
        QAccessibleInterface* panel =
            QAccessible::queryAccessibleInterface(Find<QWidget>("Panel1"));
        QVERIFY(panel != nullptr);
        QStringList reached;
        for (int i = 0; i < panel->childCount(); ++i) {
            QAccessibleInterface* child = panel->child(i);
            // Plain widget visibility is not enough here: at the start Image2 counts as visible,
            // yet it must not be reached.
            if (!child->state().invisible) {
                reached << child->object()->objectName();
            }
        }
        // Comparing the whole list also fails if any other child of the panel is reported as
        // visible.
        QCOMPARE(reached, QStringList{shown});

        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Find<QWidget>(shown));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Name), name);
        const QString description = picture->text(QAccessible::Description);
        QVERIFY2(description.startsWith("Схема: " + words), qPrintable(description));
        // One sentence.
        QVERIFY(description.endsWith('.'));
        // A sentence mark followed by a space would mean that another sentence begins. The closing
        // full stop has nothing after it and is not counted.
        QCOMPARE(description.count(QRegularExpression("[.!?] ")), 0);
    }

    // The keyboard's way of choosing: the arrow keys move the check.
    void arrowKeysChoose() {
        auto* bridge = Find<QRadioButton>("RadioButton2");
        bridge->setFocus();
        // RadioButton2 is the one checked at the start, so moving up from it has to check
        // RadioButton1 and swap the drawings just as a click does.
        QTest::keyClick(bridge, Qt::Key_Up);
        QVERIFY(Find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!Find<QWidget>("Image1")->isVisible());
        QVERIFY(Find<QWidget>("Image2")->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that widgets need. As the class is defined in a .cpp file,
// its moc output is included after it.
QTEST_MAIN(SchemesTest)
#include "tst_schemes.moc"
