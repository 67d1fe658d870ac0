// promsim as a process: images in and out, settings, the log, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_port.h"
#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

// Hides the global `Result` template inside this namespace, so the log test has to write
// `::Result` for what `OpenSimPort` returns. `code` is -1 unless the command exited normally.
struct Result {
    int code = -1;
    std::string out, err;
};

// Gives each test its own directory, so the state file and the captured output never carry over
// from one test to the next.
class PromsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(binary)) GTEST_SKIP() << "no " << binary;
    }

    // Goes through the shell, with each argument in single quotes, so spaces and `|` pass as they
    // are but an argument must not hold a single quote itself. Each run overwrites the files `out`
    // and `err`, so tests must not keep images under those names. `withState` false drops the
    // state path, which otherwise comes first.
    Result Run(const std::vector<std::string>& args, bool withState = true) {
        std::string command = binary;
        if (withState) command += " '" + state + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        command += " >'" + dir.At("out") + "' 2>'" + dir.At("err") + "'";
        Result r;
        int status = std::system(command.c_str());
        // `system` returns a wait status, not the exit code; -1 matches none of the codes the
        // tests expect.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = dir.Read("out");
        r.err = dir.Read("err");
        return r;
    }
    void WriteImage(const std::string& name, const std::vector<uint8_t>& bytes) const {
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    const std::string binary = BuiltProgram("promsim");
    // Must stay declared before `state`, whose initialiser calls `dir.At`: members are built in
    // declaration order.
    TempDir dir{"promsim-e2e"};
    // Only a path at first: no file is there until a test runs `new` or writes one.
    const std::string state = dir.At("state");
};

TEST_F(PromsimTest, NewFromAnImageAndDumpGiveTheSameBytes) {
    struct Case {
        const char* type;
        size_t words;
        uint8_t mask;
    };
    for (const Case& c : {Case{"freq", 512, 0x0F}, Case{"82s135", 256, 0xFF}, Case{"82s129", 256, 0x0F}}) {
        SCOPED_TRACE(c.type);
        std::vector<uint8_t> image(c.words), expected(c.words);
        for (size_t a = 0; a < c.words; ++a) {
            // As 29 is odd, 256 neighbouring addresses get 256 different bytes, so a shifted or
            // swapped word shows. Address 1 gives 29 + 53 = 82 = 52h, expected back as 52h from
            // the 8-bit PROM and 02h from the 4-bit ones.
            image[a] = uint8_t(a * 29 + 0x35);  // high nibbles set: a 4-bit PROM drops them
            expected[a] = image[a] & c.mask;
        }
        WriteImage("image.bin", image);
        Result made = Run({"new", c.type, "--from", dir.At("image.bin")});
        ASSERT_EQ(made.code, 0) << made.err;

        Result dumped = Run({"dump"});
        ASSERT_EQ(dumped.code, 0) << dumped.err;
        EXPECT_EQ(std::vector<uint8_t>(dumped.out.begin(), dumped.out.end()), expected);
        ASSERT_EQ(Run({"dump", "--out", dir.At("out.bin")}).code, 0);
        std::string file = dir.Read("out.bin");
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected);

        // A second `new` replaces the programmed PROM with a blank one; the comparison checks the
        // word count as well as the zeros.
        ASSERT_EQ(Run({"new", c.type}).code, 0);
        dumped = Run({"dump"});
        EXPECT_EQ(dumped.out, std::string(c.words, '\0'));
    }
}

TEST_F(PromsimTest, BadArgumentsAndBadImagesFailWithAMessage) {
    std::vector<uint8_t> short_image(255, 1);
    WriteImage("short.bin", short_image);
    // `says` is a fragment looked for in stderr. Code 1 stands for an image that cannot be used, 2
    // for a command line that is wrong in itself.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"new", "82s129", "--from", dir.At("short.bin")}, 1, "256 bytes, not 255"},
        {{"new", "freq", "--from", dir.At("missing.bin")}, 1, "cannot read"},
        {{"new", "2716"}, 2, "new freq|82s135|82s129"},
        {{"new"}, 2, "new freq|82s135|82s129"},
        {{"new", "freq", "--form", "x"}, 2, "new freq|82s135|82s129"},
        {{"dump", "extra"}, 2, "dump [--out FILE]"},
        {{"set", "switch", "0", "away"}, 2, "N 1-4"},
        {{"set", "switch", "1", "sideways"}, 2, "away|toward"},
        {{"set", "ribbon", "left"}, 2, "towards|away"},
        {{"set", "operator", "lazy"}, 2, "obliging|manual"},
        {{"set", "plug", "yes"}, 2, "loopback|none"},
        {{"set", "base", "3BC"}, 2, "378|278"},
        {{"set", "pin", "8", "grounded"}, 2, "P 9-12"},
        {{"set", "fault", "stuck", "1"}, 2, "ADDR BIT"},
        {{"set", "colour", "red"}, 2, "set what?"},
        {{"set", "minpulse", "-5"}, 2, "set minpulse US"},
        {{"set", "minpulse", "2000000"}, 2, "US 0-1000000"},
        {{"log", "--writes"}, 2, "log [--pulses]"},
        {{"frobnicate"}, 2, "unknown command"},
        {{}, 2, "no command"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        // The label takes at most two arguments and must allow for the rows that have one or none.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Has to come before the first successful `new` below. It also covers the rows where `new` is
    // well formed but its image is short or missing.
    EXPECT_FALSE(fs::exists(state)) << "nothing touched the state file";

    // What depends on the socket.
    EXPECT_EQ(Run({"dump"}).code, 1);
    EXPECT_EQ(Run({"set", "fault", "stuck", "0", "0"}).code, 2);
    ASSERT_EQ(Run({"new", "82s129"}).code, 0);
    // The 82S129 has 256 words of 4 bits, so address 256 and bit 4 are each one past the end,
    // while 0xFF with bit 3 is the last fuse and is accepted.
    EXPECT_EQ(Run({"set", "fault", "stuck", "256", "0"}).code, 2);
    EXPECT_EQ(Run({"set", "fault", "stuck", "5", "4"}).code, 2);
    EXPECT_EQ(Run({"set", "fault", "stuck", "0xFF", "3"}).code, 0);

    Result help = Run({"--help"}, false);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("log [--pulses]"), std::string::npos);
    EXPECT_EQ(Run({}, false).code, 2);
}

TEST_F(PromsimTest, DamagedStateFileIsReportedNotReplaced) {
    // The header line is 16 bytes, so the file comes to 8208 bytes, a size the program must
    // refuse.
    dir.Write("state", "PROMSIM-STATE 2\n" + std::string(8192, 'x'));
    std::string before = dir.Read("state");
    // `new` is in the list on purpose: it replaces a good state but must not overwrite a damaged
    // one. The first item names its type so that the type of the whole list can be deduced.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show"}, {"new", "freq"}, {"set", "switch", "1", "away"}, {"log"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("its size does not fit its layout"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.Read("state"), before);
}

TEST_F(PromsimTest, SetAndShowTellTheSameState) {
    ASSERT_EQ(Run({"new", "82s135"}).code, 0);
    EXPECT_NE(Run({"show"}).out.find("minpulse  100 us"), std::string::npos);
    // Each setting is made by a separate process, so `show` can only find them all if every run
    // keeps what the earlier ones stored.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "switch", "2", "away"},
                                                 {"set", "ribbon", "away"},
                                                 {"set", "operator", "manual"},
                                                 {"set", "plug", "loopback"},
                                                 {"set", "base", "278"},
                                                 {"set", "pin", "10", "grounded"},
                                                 {"set", "fault", "stuck", "1Fh", "7"},
                                                 {"set", "minpulse", "250"}}) {
        Result r = Run(args);
        ASSERT_EQ(r.code, 0) << args[1] << ": " << r.err;
    }
    // One `show` after all the settings also tells that a change stays local: only switch 2 and
    // pin 10 differ from their neighbours.
    std::string show = Run({"show"}).out;
    for (const char* line :
         {"socket    82s135", "fault     fuse 01Fh bit 7 stuck", "base      278h (programmer), 378h bare port",
          "plug      loopback", "switches  1 toward 2 away 3 toward 4 toward", "ribbon    away", "operator  manual",
          "pins      9 free 10 grounded 11 free 12 free", "latches   address 00h, control FFh",
          "LED 8V off, LED 17V off", "minpulse  250 us"}) {
        EXPECT_NE(show.find(line), std::string::npos) << line << "\n" << show;
    }
    ASSERT_EQ(Run({"set", "fault", "none"}).code, 0);
    EXPECT_NE(Run({"show"}).out.find("fault     none"), std::string::npos);
}

TEST_F(PromsimTest, LogListsWritesAndPulsesInTheDocumentedFormat) {
    ASSERT_EQ(Run({"new", "freq"}).code, 0);
    ASSERT_EQ(Run({"set", "minpulse", "0"}).code, 0);  // the pulses below last microseconds
    {
        ::Result<std::unique_ptr<Port>> opened = OpenSimPort(state);
        // Read before the value is moved out, so the assertion below can print why opening failed.
        const std::string error = opened.Why();
        std::unique_ptr<Port> port = opened ? std::move(opened.Value()) : nullptr;
        ASSERT_TRUE(port) << error;
        // Puts the value on the data port, then raises and drops a strobe on 37Ah: 1 latches the
        // address, 2 the control byte. Each call makes three writes, which the log lists as three
        // `out` lines.
        auto latch = [&](uint8_t strobe, uint8_t value) {
            port->Out(0x378, value);
            port->Out(0x37A, strobe);
            port->Out(0x37A, 0);
        };
        port->AskedSwitches(1);
        for (int address : {0x03, 0x1F0}) {
            // The address latch holds only 8 bits, so bit 4 of the control byte carries the ninth:
            // 1F0h goes out as F0h with control FFh, 003h as 03h with control EFh.
            uint8_t idle = address >= 0x100 ? 0xFF : 0xEF;
            latch(2, idle);
            latch(1, uint8_t(address));
            // Clears control bits 7, 6 and 5 in turn, keeping bit 4 for the address: 6Fh, 2Fh, 0Fh
            // for 003h and 7Fh, 3Fh, 1Fh for 1F0h.
            for (uint8_t c : std::vector<uint8_t>{uint8_t(idle & 0x7F), uint8_t(idle & 0x3F),
                                                  uint8_t(address >= 0x100 ? 0x1F : 0x0F)}) {
                latch(2, c);
            }
            // Sets bits 5, 6 and 7 again, the reverse of the order they were cleared in.
            for (const uint8_t c : std::initializer_list<uint8_t>{0x3F, 0x7F, 0xFF}) latch(2, c);
        }
    }
    // The port is closed by now, as its block has ended; promsim reads the log from the state file
    // in a process of its own.
    Result pulses = Run({"log", "--pulses"});
    ASSERT_EQ(pulses.code, 0) << pulses.err;
    std::istringstream in(pulses.out);
    std::vector<std::string> addresses;
    for (std::string text; std::getline(in, text);) {
        // Each buffer has room for its scan width and the closing zero. `decimals` takes up to
        // seven digits so that a fraction of the wrong length is caught below, not cut to fit.
        char addr[4] = {}, bits[3] = {}, blown[3] = {}, decimals[8] = {};
        unsigned long long start = 0, whole = 0;
        int used = 0;
        int got = std::sscanf(text.c_str(),
                              "pulse addr=%3[0-9A-F] bits=%2[0-9A-F] blown=%2[0-9A-F] start_ns=%llu "
                              "width_us=%llu.%7[0-9]%n",
                              addr, bits, blown, &start, &whole, decimals, &used);
        // `%n` is not counted, so a full match gives 6; `used` then has to reach the end of the
        // line, which rules out trailing text.
        ASSERT_EQ(got, 6) << text;
        EXPECT_EQ(size_t(used), text.size()) << text;
        EXPECT_EQ(std::string(decimals).size(), 3u) << text;
        EXPECT_GT(start, 0u);
        addresses.push_back(addr);
        EXPECT_STREQ(bits, "08");
        EXPECT_STREQ(blown, "08");
    }
    // Checks number and order too: one pulse for each address, and no lines of another kind in
    // between.
    EXPECT_EQ(addresses, (std::vector<std::string>{"003", "1F0"}));

    std::string all = Run({"log"}).out;
    // `rfind` from position 0 can match only at the start, so the log must open with the three
    // writes of the first `latch(2, 0xEF)`.
    EXPECT_EQ(all.rfind("out 378 EF\nout 37A 02\nout 37A 00\n", 0), 0u) << all.substr(0, 80);
    EXPECT_NE(all.find("pulse addr=003"), std::string::npos);
    std::string show = Run({"show"}).out;
    EXPECT_NE(show.find("2 pulses"), std::string::npos) << show;
    // Only bit 3 of the two pulsed words may have changed; the other 510 stay zero.
    std::vector<uint8_t> expected(512, 0);
    expected[0x003] = expected[0x1F0] = 0x08;
    std::string dumped = Run({"dump"}).out;
    EXPECT_EQ(std::vector<uint8_t>(dumped.begin(), dumped.end()), expected);
}

}  // namespace
