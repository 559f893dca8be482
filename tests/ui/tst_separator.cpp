// The window and the companion take the decimal separator from the same
// environment by the same rule, so a text that one of them reads, the other
// reads too. The locales are compiled into the build by the fixture
// "calc.locales" and found through LOCPATH; with LOCPATH set the C library
// sees no other installed locale, which makes "de_DE.UTF-8" one it lacks.
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include "zerval/app/decimal_separator_holder.h"

namespace {

// The separator the companion prints its results with: the worked example
// needs none in its texts, and its C1 is 0.0875.
char CompanionSeparator() {
    QProcess calc;
    calc.start(QStringLiteral(ZERVAL_CALC), {"0", "0", "0", "240", "200", "5", "1"});
    if (!calc.waitForFinished(30000) || calc.exitCode() != 0) {
        return '?';
    }
    const QByteArray first = calc.readAllStandardOutput().split('\n').value(0);
    return first.startsWith("0") && first.size() > 1 ? first.at(1) : '?';
}

}  // namespace

class SeparatorAgreement : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qputenv("LOCPATH", ZERVAL_TEST_LOCALE_DIR);
        if (!QFileInfo::exists(QStringLiteral(ZERVAL_TEST_LOCALE_DIR "/ru_RU.UTF-8"))) {
            QSKIP("localedef or its locale sources are missing");
        }
    }

    void windowAndCompanionAgree_data() {
        QTest::addColumn<QByteArray>("lc_all");
        QTest::addColumn<QByteArray>("lc_numeric");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<char>("separator");
        QTest::newRow("Russian") << QByteArray("ru_RU.UTF-8") << QByteArray() << QByteArray()
                                 << ',';
        QTest::newRow("English") << QByteArray("en_US.UTF-8") << QByteArray() << QByteArray()
                                 << '.';
        QTest::newRow("numeric over language")
            << QByteArray() << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8") << ',';
        QTest::newRow("C") << QByteArray("C") << QByteArray() << QByteArray() << '.';
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << '.';
        QTest::newRow("not installed")
            << QByteArray("de_DE.UTF-8") << QByteArray() << QByteArray() << '.';
        QTest::newRow("not ASCII")
            << QByteArray("ps_AF.UTF-8") << QByteArray() << QByteArray() << '.';
    }

    void windowAndCompanionAgree() {
        QFETCH(QByteArray, lc_all);
        QFETCH(QByteArray, lc_numeric);
        QFETCH(QByteArray, lang);
        QFETCH(char, separator);
        const auto set = [](const char* name, const QByteArray& value) {
            value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        };
        set("LC_ALL", lc_all);
        set("LC_NUMERIC", lc_numeric);
        set("LANG", lang);

        zerval::app::LoadDecimalSeparator();
        QCOMPARE(zerval::app::DecimalSeparator(), separator);
        QCOMPARE(CompanionSeparator(), separator);
    }
};

QTEST_GUILESS_MAIN(SeparatorAgreement)
#include "tst_separator.moc"
