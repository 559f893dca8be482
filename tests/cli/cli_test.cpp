// zerval-calc through its real executable: output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

// The README's request and its answer with the comma as separator.
const std::string kRequest =
    R"({"scheme": "bridge", "texts": ["12","100","20","250","200","5","0,5"]})";
// Without a line end, as Lines returns it; Repeat and the tests that compare whole outputs add
// one.
const std::string kAnswer = R"({"results":["1,91805845511482","112,400835073069","1500"]})";

// 16 * 2^20 = 16777216 bytes, the figure the error message for an overlong line quotes.
constexpr std::size_t kLineLimit = std::size_t{16} << 20;
// What the companion may take, whatever its input.
constexpr long kMemoryBoundKiB = 128 * 1024;

// status is the exit status, or -1 if the shell was ended by a signal. max_resident_kib is the
// kernel's peak figure, which Linux gives in KiB, the unit of kMemoryBoundKiB.
struct Outcome {
    int status;
    std::string out;
    std::string err;
    long max_resident_kib;
};

using zerval::shell::Quote;
using zerval::shell::Slurp;

// getline drops the line ends, and a last line without one still counts. "a\nb\n" and "a\nb" both
// give two lines, so a missing final line end does not show in the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Each copy gets its line end, the last one included, so the text can be compared with a whole
// output.
std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line + "\n";
    }
    return text;
}

// An object of at most the given size in bytes whose key is always "a".
std::string RepeatedKeys(std::size_t size) {
    std::string object = "{";
    // A turn adds the 6 bytes of "a":0, and must leave 6 more for the closing "a":0}, hence 12.
    // With size 13 one turn brings the object from 1 to 7 bytes and the end makes it 13.
    while (object.size() + 12 <= size) {
        object += R"("a":0,)";
    }
    return object + R"("a":0})";
}

// Runs the companion in a shell and gathers what it leaves behind. Calc turns arguments into a
// quoted command, the two-argument Run stores the input as a file, and the one-argument Run forks,
// waits and reads the output files. Tests that need pipes or redirections of their own call Run
// directly.
class ZervalCalc : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("zerval-cli-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a shell script with $ZC naming the companion, $DIR a scratch
    // folder and $IN a file holding input; stdin, stdout and stderr are
    // files unless the script says otherwise. The locale's separator is the
    // period, so a default separator never depends on the machine.
    void WriteInput(const std::string& input) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a child is forked to read it. Binary mode keeps NUL and carriage
        // return bytes as they are.
        std::ofstream(dir_ / "in", std::ios::binary) << input;
    }

    Outcome Run(const std::string& script, const std::string& input) {
        WriteInput(input);
        return Run(script);
    }

    // The forked test process's own memory counts in the measured peak, so a
    // test measuring memory writes its input first and lets go of it.
    Outcome Run(const std::string& script) {
        // The parentheses make the redirections hold for the whole script, pipelines and command
        // lists included. A redirection inside the script still wins for its own command, which is
        // how the tests send output to /dev/full or close a stream.
        const std::string wrapped = "( " + script + " ) <\"$IN\" >\"$DIR/out\" 2>\"$DIR/err\"";
        const pid_t pid = ::fork();
        // The variables are set in the child alone, so the test process keeps its environment. If
        // the shell cannot be started, _exit ends the child at once; returning would run the rest
        // of the tests a second time, and exit would flush buffers copied from the parent.
        if (pid == 0) {
            ::setenv("LC_ALL", "C", 1);
            ::setenv("ZC", ZERVAL_CALC, 1);
            ::setenv("DIR", dir_.c_str(), 1);
            ::setenv("IN", (dir_ / "in").c_str(), 1);
            ::execl("/bin/sh", "sh", "-c", wrapped.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int raw = 0;
        rusage usage{};
        ::wait4(pid, &raw, 0, &usage);
        // The files are read only after wait4 has returned and the shell is done writing.
        // ru_maxrss covers the shell and the children it waited for, as the largest single process
        // and not as a sum.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir_ / "out"), Slurp(dir_ / "err"),
                usage.ru_maxrss};
    }

    // Each argument is quoted, so blanks, quotes and line ends reach the companion as given
    // instead of being split or interpreted by the shell.
    Outcome Calc(const std::vector<std::string>& args, const std::string& input = "") {
        std::string command = "\"$ZC\"";
        for (const std::string& arg : args) {
            command += " " + Quote(arg);
        }
        return Run(command, input);
    }

    fs::path dir_;
};

TEST_F(ZervalCalc, PrintsTheThreeResults) {
    // No scheme is given here, and the results are those of the bridge.
    const Outcome bridge = Calc({"--separator", ",", "12", "100", "20", "250", "200", "5", "0,5"});
    EXPECT_EQ(bridge.status, 0);
    EXPECT_EQ(bridge.out, "1,91805845511482\n112,400835073069\n1500\n");
    EXPECT_EQ(bridge.err, "");

    // The options are written with '=' here and as separate arguments above; both spellings must
    // work.
    const Outcome halfwave =
        Calc({"--scheme=halfwave", "--separator=,", "0", "0", "0", "240", "200", "5", "0,2"});
    EXPECT_EQ(halfwave.status, 0);
    EXPECT_EQ(halfwave.out, "0,175\n6\n0\n");
}

TEST_F(ZervalCalc, TakesTextsAsGivenWithTheLocalesSeparator) {
    // The C locale's separator is the period; texts keep their blanks and signs.
    const Outcome run = Calc({" 0", "0 ", "-0", "240", "200", "5", "0.2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0.0875\n6\n0\n");
    // After "--" nothing is taken as an option, so "--5" becomes the first text and fails as a
    // number with status 1. Taken as an unknown option it would end with status 2.
    const Outcome after_dashes = Calc({"--", "--5", "0", "0", "240", "200", "5", "0.2"});
    EXPECT_EQ(after_dashes.status, 1);
    EXPECT_EQ(after_dashes.err, "'--5' is not a valid floating point value\n");
}

TEST_F(ZervalCalc, ReportsACalculationErrorAsRaised) {
    const Outcome convert = Calc({"--separator", ".", "0", "0", "0", "240", "200", "5", "0,2"});
    EXPECT_EQ(convert.status, 1);
    // A failed calculation prints no partial results; standard output stays empty and the message
    // goes to standard error.
    EXPECT_EQ(convert.out, "");
    EXPECT_EQ(convert.err, "'0,2' is not a valid floating point value\n");

    // With no load current and no ripple the last division is 0 / 0, which is invalid and not a
    // division by zero.
    const Outcome invalid = Calc({"0", "0", "0", "240", "200", "5", "0"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.err, "Invalid floating point operation\n");
}

TEST_F(ZervalCalc, RefusesBadUsage) {
    // The separator must be a single byte, so the two-byte middle dot is refused as well as ",,".
    // With --jsonl the scheme and the texts come with each line, so neither may be given as
    // arguments.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"1", "2", "3", "4", "5", "6"},
        {"1", "2", "3", "4", "5", "6", "7", "8"},
        {"--scheme", "full", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", ",,", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", "", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", "\xC2\xB7", "0", "0", "0", "240", "200", "5", "0.2"},
        // A separator that could be part of a number or would break the line.
        {"--separator", "1", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=0", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=9", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=E", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=e", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=+", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=-", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator= ", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=\n", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=\t", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=\x01", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator=\x7F", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--jsonl", "--separator=E"},
        {"--separator"},
        {"--frobnicate", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--jsonl", "0"},
        {"--jsonl", "--scheme", "bridge"},
    };
    for (const auto& args : bad) {
        const Outcome run = Calc(args);
        // Status 2 sets a wrong call apart from a calculation that failed, which ends with 1.
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: zerval-calc"), std::string::npos);
    }
}

TEST_F(ZervalCalc, AnyOtherPrintableSeparatorIsUsedAsGiven) {
    // The separator counts in both directions: "0/2" is read with it and "0/0875" is printed with
    // it.
    const Outcome slash = Calc({"--separator=/", "0", "0", "0", "240", "200", "5", "0/2"});
    EXPECT_EQ(slash.status, 0);
    EXPECT_EQ(slash.out, "0/0875\n6\n0\n");
    // In JSON the answer stays one valid line.
    const Outcome quote =
        Calc({"--jsonl", "--separator", "\""},
             R"({"scheme": "bridge", "texts": ["0","0","0","240","200","5","0\"2"]})"
             "\n");
    EXPECT_EQ(quote.status, 0);
    // The quote that serves as separator is escaped in the answer; written bare it would end the
    // JSON string after the 0. In the request, 0\"2 stands for the text 0"2.
    EXPECT_EQ(quote.out, R"({"results":["0\"0875","6","0"]})"
                         "\n");
}

// A locale is made for the purpose, with nothing but its decimal separator
// set, and found through LOCPATH.
TEST_F(ZervalCalc, TakesThePeriodForALocaleSeparatorThatCouldBeMisread) {
    // code_point is in the notation of localedef sources. texts is put into the script unquoted,
    // so the shell splits it into the seven arguments.
    struct Case {
        std::string code_point;
        std::string texts;
        std::string out;
    };
    // After the comma come 'E', '1', '-' and the blank. As --separator these are usage errors;
    // coming from the locale they must not stop the run, and the period takes their place.
    const std::vector<Case> cases = {
        {"<U002C>", "0 0 0 240 200 5 0,2", "0,0875\n6\n0\n"},  // a comma is kept
        {"<U0045>", "0 0 0 240 200 5 0.2", "0.0875\n6\n0\n"},
        {"<U0031>", "0 0 0 240 200 5 0.2", "0.0875\n6\n0\n"},
        {"<U002D>", "0 0 0 240 200 5 0.2", "0.0875\n6\n0\n"},
        {"<U0020>", "0 0 0 240 200 5 0.2", "0.0875\n6\n0\n"},
    };
    for (const Case& c : cases) {
        std::string source;
        // These categories are copied from POSIX because the test is about LC_NUMERIC alone, which
        // is written out below.
        for (const char* category : {"LC_IDENTIFICATION", "LC_CTYPE", "LC_COLLATE", "LC_TIME",
                                     "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME",
                                     "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT"}) {
            source += std::string(category) + "\ncopy \"POSIX\"\nEND " + category + "\n";
        }
        source += "LC_NUMERIC\ndecimal_point \"" + c.code_point +
                  "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        // LC_ALL=xx_TEST holds for the companion only and overrides the C locale that Run sets.
        // The comma row shows that the new locale was really found: with the period of the C
        // locale, "0,2" would be rejected.
        const Outcome run =
            Run("localedef -c -i /dev/stdin -f ANSI_X3.4-1968 \"$DIR/xx_TEST\" >/dev/null 2>&1 "
                "<\"$IN\";"
                " LOCPATH=\"$DIR\" LC_ALL=xx_TEST \"$ZC\" " +
                    c.texts,
                source);
        EXPECT_EQ(run.status, 0) << c.code_point << run.err;
        EXPECT_EQ(run.out, c.out) << c.code_point;
    }
}

TEST_F(ZervalCalc, HelpPrintsTheUsageWithEveryExitStatus) {
    const Outcome run = Calc({"--help"});
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so the usage must be the first thing
    // printed.
    EXPECT_EQ(run.out.rfind("Usage: zerval-calc", 0), 0u);
    // The statuses the other tests meet: 0 for success, 1 for a calculation error, 2 for bad usage
    // or a line that is not a request, 3 for failed input or output.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
        EXPECT_NE(run.out.find(status), std::string::npos) << status;
    }
}

TEST_F(ZervalCalc, AnswersJsonLinesInOrderAndGoesOnAfterABadLine) {
    // Thirteen lines. The twelfth ends in "\r\n", whose carriage return must not count as part of
    // the request, and the thirteenth is empty, which is an error and not skipped.
    const std::string input =
        R"({"scheme": "bridge", "texts": ["12","100","20","250","200","5","0,5"]})"
        "\n"
        R"({"scheme": "halfwave", "texts": ["0","0","0","240","200","5","0,2"]})"
        "\n"
        "this is not json\n"
        R"({"scheme": "bridge", "texts": ["abc","0","0","240","200","5","0,2"]})"
        "\n"
        R"({"scheme": "full", "texts": ["0","0","0","240","200","5","0,2"]})"
        "\n"
        R"({"scheme": "bridge", "texts": ["0","0","0","240","200","5"]})"
        "\n"
        R"({"scheme": "bridge", "texts": [0,0,0,240,200,5,0.2]})"
        "\n"
        R"({"texts": ["0","0","0","240","200","5","0,2"]})"
        "\n"
        R"([1, 2])"
        "\n"
        R"({"scheme": "bridge", "texts": ["0","0","0","240","200","5","0"]})"
        "\n"
        R"({"scheme": "bridge", "texts": ["0","0","0","240","1E-300","1E300","0,2"]})"
        "\n"
        R"({"scheme": "bridge", "texts": ["10","0","0","240","7","5","0,2"]})"
        "\r\n"
        "\n";
    const Outcome run = Calc({"--jsonl", "--separator", ","}, input);
    // The lines that are not requests decide the status, although later lines were answered. Their
    // answers have the class "input", while a calculation error names its exception class.
    EXPECT_EQ(run.status, 2);
    // Errors are answered in place on standard output, so the nth answer belongs to the nth line.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out,
        R"({"results":["1,91805845511482","112,400835073069","1500"]})"
        "\n"
        R"({"results":["0,175","6","0"]})"
        "\n"
        R"({"error":"line 3: not valid JSON at byte 1","class":"input"})"
        "\n"
        R"({"error":"'abc' is not a valid floating point value","class":"EConvertError"})"
        "\n"
        R"({"error":"line 5: \"scheme\" must be \"bridge\" or \"halfwave\"","class":"input"})"
        "\n"
        R"({"error":"line 6: \"texts\" must be an array of 7 strings: it has 6 elements","class":"input"})"
        "\n"
        R"({"error":"line 7: \"texts\" must be an array of 7 strings: \"texts\"[0] is a number","class":"input"})"
        "\n"
        R"({"error":"line 8: missing \"scheme\"","class":"input"})"
        "\n"
        R"({"error":"line 9: not a JSON object","class":"input"})"
        "\n"
        R"({"error":"Invalid floating point operation","class":"EInvalidOp"})"
        "\n"
        R"({"error":"Floating point overflow","class":"EOverflow"})"
        "\n"
        R"({"error":"Floating point division by zero","class":"EZeroDivide"})"
        "\n"
        R"({"error":"line 13: not valid JSON at byte 1","class":"input"})"
        "\n");
}

TEST_F(ZervalCalc, JsonLinesExitZeroWhenEveryLineIsARequest) {
    const Outcome run =
        Calc({"--jsonl", "--separator", "."},
             R"({"scheme": "bridge", "texts": ["abc","0","0","240","200","5","0.2"]})"
             "\n");
    // The same calculation error ends a run with arguments with status 1. Here it is an answer
    // like any other, since the line itself was a proper request.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              R"({"error":"'abc' is not a valid floating point value","class":"EConvertError"})"
              "\n");
}

TEST_F(ZervalCalc, SaysWhereALineIsNotARequest) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string head =
        R"({"scheme": "bridge", "texts": ["12","100","20","250","200","5","0,5"])";
    // The enclosing object is the first level, so 63 arrays reach the limit of 64 and 64 arrays
    // exceed it. The refused byte is the 64th '['; with the first at zero-based index p, that is
    // byte p + 64 counted from 1.
    const auto nested = [&](std::size_t arrays) {
        return head + R"(, "id": )" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
    };
    const std::string deep = nested(64);
    // "tru" breaks off a literal; the expected position is where the word starts, not where it
    // goes wrong.
    const std::string bad_atom = head + R"(, "id": [1, tru]})";
    const std::string bad_utf8 = R"({"scheme": "bridge", "texts": [")"
                                 "\xFF"
                                 R"(12","100","20","250","200","5","0,5"]})";
    struct Case {
        std::string line;
        std::string answer;
    };
    // The line number is written by hand and must match the row's place in the table, counted from
    // 1. A row put in the middle shifts the numbers of all error rows after it.
    const auto bad = [](int line, const std::string& problem) {
        return R"({"error":"line )" + std::to_string(line) + ": " + problem +
               R"(","class":"input"})";
    };
    const std::vector<Case> cases = {
        {bom + kRequest, kAnswer},  // a byte-order mark opens the input
        {bom + kRequest, bad(2, "not valid JSON at byte 1")},
        {"", bad(3, "not valid JSON at byte 1")},
        {"   ", bad(4, "not valid JSON at byte 4")},
        {kRequest + std::string(1, '\0') + R"({"scheme":"halfwave"})",
         bad(5, "not valid JSON at byte " + std::to_string(kRequest.size() + 1))},
        {head + R"(, "scheme": "halfwave"})", bad(6, R"(key \"scheme\" given twice)")},
        {R"({"scheme": "bridge", "sch\u0065me": "bridge", "texts": []})",
         bad(7, R"(key \"scheme\" given twice)")},
        {head + R"(, "id": {"a": 1, "a": 2}})", bad(8, R"(key \"a\" given twice)")},
        {R"({"scheme": "bridge", "texts": ["12","100","20","250","200","5",0.5]})",
         bad(9, R"(\"texts\" must be an array of 7 strings: \"texts\"[6] is a number)")},
        {R"({"scheme": "bridge", "texts": {}})",
         bad(10, R"(\"texts\" must be an array of 7 strings: it is an object)")},
        {bad_atom, bad(11, "not valid JSON at byte " + std::to_string(bad_atom.find("tru") + 1))},
        {R"({"scheme": "bridge", "texts": ["12")", bad(12, "not valid JSON at byte 36")},
        {R"({"scheme": "bridge", "texts": ["12]})", bad(13, "not valid JSON at byte 32")},
        {kRequest + " x", bad(14, "not valid JSON at byte " + std::to_string(kRequest.size() + 2))},
        {bad_utf8, bad(15, "not valid JSON at byte 33")},
        {nested(63), kAnswer},
        {deep, bad(17, "nested deeper than 64 levels at byte " +
                           std::to_string(deep.find('[', deep.find("\"id\"")) + 64))},
        {R"({"scheme": "bridge", "texts": ["\u0001\t","100","20","250","200","5","0,5"]})",
         R"({"error":"'\u0001\t' is not a valid floating point value","class":"EConvertError"})"},
    };
    // Input and expected output grow together, one answer per line, and go through a single run,
    // so each row also shows that the companion recovered from the one before.
    std::string input;
    std::string expected;
    for (const Case& c : cases) {
        input += c.line + "\n";
        expected += c.answer + "\n";
    }
    const Outcome run = Calc({"--jsonl", "--separator", ","}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(run.out);
    // ASSERT, because the loop below would read past the end of got if answers were missing.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // Compared one by one so that a failure names its line instead of printing both outputs
        // whole.
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
}

// Lines up to the limit are answered; longer ones, however long, are read
// past, and the process stays within its memory bound throughout.
TEST_F(ZervalCalc, BoundsTheLengthOfALineAndTheMemory) {
    // Ends inside the first text, so that blanks added after it become part of the number's text
    // and not of the JSON around it.
    const std::string prefix = R"({"scheme": "bridge", "texts": ["12)";
    const std::string suffix = R"(","100","20","250","200","5","0,5"]})";
    // Blanks around a number are allowed, so a request can be made as long
    // as wanted.
    const auto padded = [&](std::size_t size) {
        // size must be at least the length of prefix and suffix together; the subtraction is
        // unsigned and would wrap to a huge count.
        return prefix + std::string(size - prefix.size() - suffix.size(), ' ') + suffix;
    };
    // Seven lines: a plain request, one at the limit, one a byte over it, and one at the limit
    // with "\r\n", whose line end must not count towards the length. In the fifth, 80 bytes are
    // left free for the 68 around the text, so it stays below the limit.
    WriteInput(kRequest + "\n" + padded(kLineLimit) + "\n" + padded(kLineLimit + 1) + "\n" +
               padded(kLineLimit) + "\r\n" +
               // The longest lines for the parser: a text to quote, deep
               // nesting, many keys.
               R"({"scheme": "bridge", "texts": [")" + std::string(kLineLimit - 80, 'a') + suffix +
               "\n" + std::string(kLineLimit, '[') + "\n" + RepeatedKeys(kLineLimit) + "\n");
    // Two lines of 100 MB follow, made on the fly, and a last line without
    // its line end.
    const Outcome run =
        Run("{ cat \"$IN\"; head -c 100000000 /dev/zero | tr '\\0' '['; echo;"
            " printf '{\"scheme\": \"bridge\", \"texts\": [\"';"
            " head -c 100000000 /dev/zero | tr '\\0' 'a'; printf '\"]}\\n%s' '" +
            kRequest + "'; } | \"$ZC\" --jsonl --separator ,");
    // Lines that are too long or otherwise not requests set the status, but they do not stop the
    // run.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> got = Lines(run.out);
    // Seven answers for the file, two for the lines of 100 MB and one for the last request; ASSERT
    // guards the indexing below.
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], kAnswer);
    EXPECT_EQ(got[1], kAnswer);
    EXPECT_EQ(got[2], R"({"error":"line 3: longer than 16777216 bytes","class":"input"})");
    EXPECT_EQ(got[3], kAnswer);
    EXPECT_EQ(got[4].rfind(R"({"error":"'aaaa)", 0), 0u);
    // The long text is quoted whole, not shortened. The other 74 bytes are 11 for the opening
    // {"error":"', 37 for the closing quote and the rest of the message, and 26 for the class and
    // the end.
    EXPECT_EQ(got[4].size(), kLineLimit - 80 + 74);
    EXPECT_EQ(got[5],
              R"({"error":"line 6: nested deeper than 64 levels at byte 65","class":"input"})");
    // The second "a" already decides, so the millions of keys after it do not change the answer.
    EXPECT_EQ(got[6], R"({"error":"line 7: key \"a\" given twice","class":"input"})");
    EXPECT_EQ(got[7], R"({"error":"line 8: longer than 16777216 bytes","class":"input"})");
    EXPECT_EQ(got[8], R"({"error":"line 9: longer than 16777216 bytes","class":"input"})");
    // The last request has no line end and follows two discarded lines, yet it must be answered
    // like the first.
    EXPECT_EQ(got[9], kAnswer);
#if !defined(__SANITIZE_ADDRESS__)  // whose shadow memory would count
    EXPECT_LT(run.max_resident_kib, kMemoryBoundKiB);
#endif
}

TEST_F(ZervalCalc, ReportsAFailedWrite) {
    struct Case {
        std::string script;
        std::string reason;
    };
    // A calculation that succeeds, so that the failed write alone can account for the status.
    const std::string once = "\"$ZC\" --separator , 12 100 20 250 200 5 0,5";
    const std::string lines = "\"$ZC\" --jsonl --separator ,";
    // /dev/full can be opened but refuses each write for lack of space. ">&-" starts the companion
    // with standard output closed, so there is no descriptor to write to. The help text is output
    // too and must report its failure in the same way.
    const std::vector<Case> cases = {
        {once + " >/dev/full", "No space left on device"},
        {lines + " >/dev/full", "No space left on device"},
        {"\"$ZC\" --help >/dev/full", "No space left on device"},
        {once + " >&-", "Bad file descriptor"},
        {lines + " >&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.script, kRequest + "\n");
        EXPECT_EQ(run.status, 3) << c.script;
        // Run sets LC_ALL to C, which keeps the system's wording of the reason in English.
        EXPECT_EQ(run.err, "zerval-calc: cannot write the results: " + c.reason + "\n") << c.script;
    }
}

TEST_F(ZervalCalc, ReportsAFailedRead) {
    struct Case {
        std::string script;
        std::string reason;
    };
    // A directory can be opened for reading, but read fails on it. The second script closes
    // standard input, and the third opens it for writing only, so that reading is refused although
    // the descriptor exists.
    const std::vector<Case> cases = {
        {"\"$ZC\" --jsonl <\"$DIR\"", "Is a directory"},
        {"\"$ZC\" --jsonl <&-", "Bad file descriptor"},
        {"\"$ZC\" --jsonl 0>\"$DIR/write-only\"", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.script, "");
        // A failed read must not pass for the end of the input, which would end with status 0.
        EXPECT_EQ(run.status, 3) << c.script;
        EXPECT_EQ(run.out, "") << c.script;
        EXPECT_EQ(run.err, "zerval-calc: cannot read the requests: " + c.reason + "\n") << c.script;
    }
}

// A failure after some answers were written: the answers given are right,
// the rest is not claimed, and the run ends with the I/O status.
TEST_F(ZervalCalc, StopsAtAFailureInTheMiddleOfTheStream) {
    constexpr int kRequests = 50000;  // a few reads and writes
    // variable is the environment variable that tells the preloaded library which kind of call to
    // fail; message is the companion's whole error output.
    struct Case {
        std::string variable;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"ZERVAL_TEST_FAIL_READ", "zerval-calc: cannot read the requests: Input/output error\n"},
        {"ZERVAL_TEST_FAIL_WRITE", "zerval-calc: cannot write the results: Input/output error\n"},
    };
    for (const Case& c : cases) {
        // A preloaded library is refused by the address sanitizer's link
        // order check, which has nothing to say about this one.
        const Outcome run = Run(c.variable + "=2 LD_PRELOAD=" + Quote(ZERVAL_IO_FAILURE_SHIM) +
                                    " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                    "verify_asan_link_order=0\" \"$ZC\" --jsonl --separator ,",
                                Repeat(kRequest, kRequests));
        EXPECT_EQ(run.status, 3) << c.variable;
        EXPECT_EQ(run.err, c.message);
        const std::vector<std::string> answers = Lines(run.out);
        // Some answers but not all: this shows that the failure struck in the middle, neither
        // before the first answer nor after the last.
        EXPECT_GT(answers.size(), 0u) << c.variable;
        EXPECT_LT(answers.size(), std::size_t{kRequests}) << c.variable;
        // The whole output must consist of complete answers. Lines also counts a last line that
        // was cut short, but the text would then differ here.
        EXPECT_EQ(run.out, Repeat(kAnswer, static_cast<int>(answers.size()))) << c.variable;
    }
}

TEST_F(ZervalCalc, StopsWhenTheReaderGoesAwayWithSigpipeIgnored) {
    // An ignored signal stays ignored in the programs the shell starts, so the write fails with an
    // error instead of ending the companion. head leaves after one byte, while 200000 answers of
    // 59 bytes come to 11.8 MB, far more than a pipe holds. The status goes to a file because a
    // pipeline reports that of its last command, here head.
    const Outcome run =
        Run("trap '' PIPE; { \"$ZC\" --jsonl --separator , <\"$IN\"; echo $? >\"$DIR/status\"; }"
            " | head -c 1",
            Repeat(kRequest, 200000));
    // The one byte head passed on, the start of the first answer.
    EXPECT_EQ(run.out, "{");
    EXPECT_EQ(run.err, "zerval-calc: cannot write the results: Broken pipe\n");
    // The companion's own status, with the line end that echo adds.
    EXPECT_EQ(Slurp(dir_ / "status"), "3\n");
}

}  // namespace
