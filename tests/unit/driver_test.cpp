// The driver answers every script with a transcript or an error line, and every command line
// with a run or a usage error: inputs that once crashed it, hung it or wrapped around.
#include "sim/driver.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace zen::sim {
namespace {

struct Ran {
  int status;
  std::string out, err;
};

Ran script(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out, err;
  Driver d(&out);
  int status = d.run(in, err);
  return {status, out.str(), err.str()};
}

constexpr const char* kStart = "answer yes\nclick Form1.hajime\nclick levelset.Command1\n";

TEST(Driver, RefusesValuesAFieldCannotHold) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"set kubiframe -1\n", "error 1: out of range for kubiframe: -1\n"},
      {"set level 10000000000\n", "error 1: out of range for level: 10000000000\n"},
      {"set year 2147483647\n", "error 1: out of range for year: 2147483647\n"},
      {"set level 10001\n", "error 1: out of range for level: 10001\n"},
      {"set contractcount 2147483648\n", "error 1: out of range for contractcount: 2147483648\n"},
      {"set tickinterval -2147483649\n", "error 1: out of range for tickinterval: -2147483649\n"},
      {"set chartx 1000000000000000000000\n", "error 1: out of range for chartx: 1000000000000000000000\n"},
      {"set contractcount 1000000\naddcontract x\n", "error 2: too many contracts\n"},
      {"click Form1.buy(4294967297)\n", "error 1: bad index: Form1.buy(4294967297)\n"},
      {"click Form1.buy(-1)\n", "error 1: bad index: Form1.buy(-1)\n"},
      {"click levelset.Option1(99999999999999999999)\n", "error 1: bad index: levelset.Option1(99999999999999999999)\n"},
      {"wait 100000001\n", "error 1: bad time: 100000001\n"},
  };
  for (const auto& c : cases) {
    Ran r = script(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_EQ(r.err, c.error) << c.script;
  }
  // An error text holds the script's word whole, NUL and all.
  Ran nul = script(std::string("get yen\0held\n", 13));
  EXPECT_EQ(nul.status, 1);
  EXPECT_EQ(nul.err, std::string("error 1: unknown field or window: yen\0held\n", 43));
}

// `set` takes every value that the game's arithmetic handles, however far from play: the game's
// own rules then decide what it means. Each script plays on through the code that reads the
// field, so that the sanitizers' pass sees any arithmetic that would break.
TEST(Driver, SetTakesEveryValueTheGameHandles) {
  const std::string start = kStart;
  const std::string cases[] = {
      "set totalgraph 2\nset year 12\nset tipmode 7\nset trend -3\nset fwdresultshow 9\nset yearendshow 5\n"
      "set fwdside -1\nset newscount -4\n" + start + "tick 3\n",
      start + "set level 10000\nset year -10000\ntick\nset level -10000\nset year 10000\ntick\n",
      start + "set year 10000\nset chartx 5640\ntick\n",  // the year end counts the year on
      start + "set year 10000\nset curmonth 10000\nclick Form1.sakimono\nclick yoyaku.okok\n",
      start + "set chartx -1000000000\ntick\nset chartx 1000000000\ntick\n",
      "answer yes\nclick Form1.hajime\nset levelchoice -10000\nclick levelset.Command1\ntick\n",
      start + "set tickinterval -5\nclick Form1.speed\nclick sokudo.Command1\nwait 5000\nset tickinterval 2147483647\n"
      "click Form1.speed\nclick sokudo.Command1\nwait 5000\n",
      start + "set contractcount 2147483647\nset contractcount -2147483648\n",
      start + "set yenheld 0\nset dollarheld 0\nrnd 0.5 0.5 0.5 0\ntick\nset kubiframe 2147483647\nfire kubi.Timer1\n",
  };
  for (const std::string& c : cases) {
    Ran r = script(c);
    EXPECT_EQ(r.status, 0) << c << r.err;
    EXPECT_EQ(r.err, "") << c;
  }
}

TEST(Driver, AWaitEndsAfterADismissal) {
  // The dismissal's animation clock runs for ever; the longest wait still comes to an end.
  Ran r = script(std::string(kStart) +
                 "set yenheld 0\nset dollarheld 0\nrnd 0.5 0.5 0.5 0\ntick\nget kubi.visible\n"
                 "wait 100000000\nget kubi.Command1.visible\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("kubi.visible = true\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kubi.Command1.visible = true\n"), std::string::npos) << r.out;
}

TEST(Driver, AByteOrderMarkBeforeTheScriptIsSkipped) {
  // As an editor saves a script in UTF-8 "with signature": the first line is still a command.
  Ran bom = script("\xEF\xBB\xBF" "get year\n");
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(bom.out.substr(bom.out.rfind('\n', bom.out.size() - 2) + 1), "year = 0\n");
  EXPECT_EQ(script("\xEF\xBB\xBF" "# a comment\nget year\n").status, 0);
  // Only before the first line: elsewhere those bytes are a word like any other.
  Ran later = script("get year\n\xEF\xBB\xBF" "get year\n");
  EXPECT_EQ(later.status, 1);
  EXPECT_EQ(later.err.rfind("error 2: ", 0), 0u) << later.err;
}

// The contract list window shows every booking, added or settled, in order.
TEST(Driver, TheOpenContractListFollowsTheContracts) {
  std::istringstream in(std::string(kStart) +
                        "answer ok\nclick Form1.Command1\n"
                        "addcontract \"1年1月に$１０億を72.03円/$のレートで買います。\"\n"
                        "addcontract \"1年1月に$１０億を70.03円/$のレートで売ります。\"\n"
                        "addcontract \"3年7月に$１０億を72.03円/$のレートで買います。\"\n"
                        "click yoyaku1ran.modo\ntick\ntick\n");
  std::ostringstream out, err;
  Driver d(&out);
  ASSERT_EQ(d.run(in, err), 0) << err.str();
  EXPECT_EQ(d.game.yoyaku1ran.List1->items,
            (std::vector<std::string>{"1年1月に$１０億を70.03円/$のレートで売ります。",
                                      "3年7月に$１０億を72.03円/$のレートで買います。"}));
  EXPECT_EQ(d.game.s.contractcount, 2);
}

// The driver's own command line, run as a program.
int sim(const std::string& args) {
  const std::string cmd = std::string(ZEN_SIM) + " " + args + " </dev/null >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Driver, CommandLinesOutOfRangeAreUsageErrors) {
  for (const char* args : {"--autoplay 99999999999999999999", "--autoplay 1 --threads 100000",
                           "--autoplay 1 --seed 99999999999999999999", "--autoplay -1",
                           "--autoplay 10000000 --level all --strategy all", "--autoplay 1 --replay x",
                           "/", "--bogus", "a b"})
    EXPECT_EQ(sim(args), 2) << args;
  EXPECT_EQ(sim("--help"), 0);
}

}  // namespace
}  // namespace zen::sim
