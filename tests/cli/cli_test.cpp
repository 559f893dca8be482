// zerval-calc through its real executable: output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ZervalCalc : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zerval-cli-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the companion with a locale whose separator is the period, so a
    // default separator never depends on the machine.
    Outcome Calc(const std::vector<std::string>& args, const std::string& input = "") {
        std::ofstream(dir_ / "in", std::ios::binary) << input;
        std::string command = "LC_ALL=C " + Quote(ZERVAL_CALC);
        for (const std::string& arg : args) {
            command += " " + Quote(arg);
        }
        command +=
            " <" + Quote(dir_ / "in") + " >" + Quote(dir_ / "out") + " 2>" + Quote(dir_ / "err");
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir_ / "out"), Slurp(dir_ / "err")};
    }

    fs::path dir_;
};

TEST_F(ZervalCalc, PrintsTheThreeResults) {
    const Outcome bridge = Calc({"--separator", ",", "12", "100", "20", "250", "200", "5", "0,5"});
    EXPECT_EQ(bridge.status, 0);
    EXPECT_EQ(bridge.out, "1,91805845511482\n112,400835073069\n1500\n");
    EXPECT_EQ(bridge.err, "");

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
    const Outcome after_dashes = Calc({"--", "--5", "0", "0", "240", "200", "5", "0.2"});
    EXPECT_EQ(after_dashes.status, 1);
    EXPECT_EQ(after_dashes.err, "'--5' is not a valid floating point value\n");
}

TEST_F(ZervalCalc, ReportsACalculationErrorAsRaised) {
    const Outcome convert = Calc({"--separator", ".", "0", "0", "0", "240", "200", "5", "0,2"});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.out, "");
    EXPECT_EQ(convert.err, "'0,2' is not a valid floating point value\n");

    const Outcome invalid = Calc({"0", "0", "0", "240", "200", "5", "0"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.err, "Invalid floating point operation\n");
}

TEST_F(ZervalCalc, RefusesBadUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"1", "2", "3", "4", "5", "6"},
        {"1", "2", "3", "4", "5", "6", "7", "8"},
        {"--scheme", "full", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", ",,", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", "", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator", "\xC2\xB7", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--separator"},
        {"--frobnicate", "0", "0", "0", "240", "200", "5", "0.2"},
        {"--jsonl", "0"},
        {"--jsonl", "--scheme", "bridge"},
    };
    for (const auto& args : bad) {
        const Outcome run = Calc(args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: zerval-calc"), std::string::npos);
    }
}

TEST_F(ZervalCalc, HelpPrintsTheUsage) {
    const Outcome run = Calc({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: zerval-calc", 0), 0u);
}

TEST_F(ZervalCalc, AnswersJsonLinesInOrderAndGoesOnAfterABadLine) {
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
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              R"({"results":["1,91805845511482","112,400835073069","1500"]})"
              "\n"
              R"({"results":["0,175","6","0"]})"
              "\n"
              R"({"error":"line 3: not valid JSON","class":"input"})"
              "\n"
              R"({"error":"'abc' is not a valid floating point value","class":"EConvertError"})"
              "\n"
              R"({"error":"line 5: \"scheme\" must be \"bridge\" or \"halfwave\"","class":"input"})"
              "\n"
              R"({"error":"line 6: \"texts\" must be an array of 7 strings","class":"input"})"
              "\n"
              R"({"error":"line 7: \"texts\" must be an array of 7 strings","class":"input"})"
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
              R"({"error":"line 13: not valid JSON","class":"input"})"
              "\n");
}

TEST_F(ZervalCalc, JsonLinesExitZeroWhenEveryLineIsARequest) {
    const Outcome run =
        Calc({"--jsonl", "--separator", "."},
             R"({"scheme": "bridge", "texts": ["abc","0","0","240","200","5","0.2"]})"
             "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              R"({"error":"'abc' is not a valid floating point value","class":"EConvertError"})"
              "\n");
}

}  // namespace
