#include <grp.h>
#include <gtest/gtest.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/exit_path.h"
#include "platform/port_map.h"
#include "platform/ppdev_port.h"
#include "platform/raw_port.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/unprivileged.h"

namespace {

// A backend owns descriptors: a copy would close them twice.
static_assert(!std::is_copy_constructible_v<PpdevPort> && !std::is_copy_assignable_v<PpdevPort>);
static_assert(!std::is_copy_constructible_v<RawPort> && !std::is_copy_assignable_v<RawPort>);

namespace fs = std::filesystem;

TEST(PortMap, ParportBaseFile) {
    EXPECT_EQ(ParseParportBase("888\t1912\n"), 0x378);
    EXPECT_EQ(ParseParportBase("  632 1656"), 0x278);
    EXPECT_EQ(ParseParportBase("956\n"), 0x3BC);
    EXPECT_EQ(ParseParportBase("0x378"), 0x378);
    EXPECT_EQ(ParseParportBase(""), -1);
    EXPECT_EQ(ParseParportBase("none"), -1);
    EXPECT_EQ(ParseParportBase("-1"), -1);
}

TEST(PortMap, FindsTheKernelsPortsInNumberOrder) {
    const TempDir dir("promburn-parport");
    const fs::path proc = dir.Path();
    for (auto [name, text] : {std::pair{"parport10", "53248\t53256\n"}, std::pair{"parport0", "888\t1912\n"},
                              std::pair{"parport1", "632\t1656\n"}}) {
        fs::create_directories(proc / name);
        std::ofstream(proc / name / "base-addr") << text;
    }
    fs::create_directories(proc / "default");
    fs::create_directories(proc / "parportX");

    const auto ports = FindParports(proc.string());
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "parport0");
    EXPECT_EQ(ports[0].base, 0x378);
    EXPECT_EQ(ports[1].name, "parport1");
    EXPECT_EQ(ports[1].base, 0x278);
    EXPECT_EQ(ports[2].name, "parport10");
    EXPECT_EQ(ports[2].base, 0xD000);

    // No device at 278h's neighbours, and the ports it does know are named.
    PpdevPort port(proc.string());
    EXPECT_EQ(port.In(0x2BD), 0xFF);
    EXPECT_NE(port.Reach(0x2B8).Why().find("no parallel port at 2B8h"), std::string::npos);
}

TEST(PortMap, RegistersBehindTheProgramsAddresses) {
    const struct {
        uint16_t address;
        bool read;
        PortReg reg;
    } cases[] = {
        {0x378, false, PortReg::Data},  {0x37A, false, PortReg::Control}, {0x37D, true, PortReg::Status},
        {0x379, true, PortReg::Status}, {0x378, true, PortReg::Data},     {0x37A, true, PortReg::Control},
        {0x37D, false, PortReg::None},  {0x379, false, PortReg::None},    {0x37B, true, PortReg::None},
        {0x37C, true, PortReg::None},   {0x37C, false, PortReg::None},    {0x37F, true, PortReg::None},
        {0x377, false, PortReg::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegisterAt(0x378, c.address, c.read), c.reg) << std::hex << c.address << " read " << c.read;
    }
}

// Backends that serve whatever base the program uses find it from the address.
TEST(PortMap, BaseOfAnAddress) {
    const std::set<uint16_t> none;
    auto target = [](uint16_t a, bool read, const std::set<uint16_t>& known) {
        const PortTarget t = TargetOf(a, read, known);
        return std::pair{t.base, t.reg};
    };
    EXPECT_EQ(target(0x3BC, false, none), std::pair(uint16_t{0x3BC}, PortReg::Data));
    EXPECT_EQ(target(0x3BE, false, none), std::pair(uint16_t{0x3BC}, PortReg::Control));
    EXPECT_EQ(target(0x3C1, true, none), std::pair(uint16_t{0x3BC}, PortReg::Status));  // base + 5
    EXPECT_EQ(target(0x37D, true, none), std::pair(uint16_t{0x378}, PortReg::Status));
    EXPECT_EQ(target(0x379, true, {0x378}), std::pair(uint16_t{0x378}, PortReg::Status));  // base + 1
    EXPECT_EQ(target(0x37D, true, {0x378}), std::pair(uint16_t{0x378}, PortReg::Status));
    EXPECT_EQ(target(0xD005, true, {0xD000}), std::pair(uint16_t{0xD000}, PortReg::Status));
    EXPECT_EQ(target(0x37D, false, none).second, PortReg::None);
    EXPECT_EQ(target(0x37F, true, none).second, PortReg::None);
    EXPECT_EQ(target(0x37B, false, none).second, PortReg::None);
}

TEST(PortMap, BasesWhereNoPortCanBe) {
    EXPECT_NE(PortBaseInRange(0x00FF).Why().find("FFh"), std::string::npos);
    EXPECT_NE(PortBaseInRange(0xFFFC).Why().find("FFFCh"), std::string::npos);
    EXPECT_TRUE(PortBaseInRange(0x100));
    EXPECT_TRUE(PortBaseInRange(0x378));
    EXPECT_TRUE(PortBaseInRange(0xFFF8));
    PpdevPort ppdev("/nonexistent/parport");
    EXPECT_NE(ppdev.Reach(0x80).Why().find("80h"), std::string::npos);
    EXPECT_NE(ppdev.Reach(0x378).Why().find("driver"), std::string::npos);
    auto named = PpdevPort::Named("/nonexistent/parport7");
    EXPECT_NE(named->Reach(0x37A).Why().find("multiple of 4"), std::string::npos);
    EXPECT_NE(named->Reach(0x378).Why().find("/nonexistent/parport7 missing"), std::string::npos);
    EXPECT_EQ(named->In(0x37D), 0xFF);
}

TEST(PortMap, SudoIds) {
    unsigned id = 7;
    EXPECT_TRUE(ParseSudoId("1000", id));
    EXPECT_EQ(id, 1000u);
    EXPECT_TRUE(ParseSudoId("0", id));
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(ParseSudoId(nullptr, id));
    EXPECT_FALSE(ParseSudoId("", id));
    EXPECT_FALSE(ParseSudoId("10a", id));
    EXPECT_FALSE(ParseSudoId("-1", id));
    EXPECT_FALSE(ParseSudoId("99999999999", id));
}

// An environment variable set (or unset, for nullptr) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A kernel's /proc/ioports, as root sees it.
constexpr const char* Ioports =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0000-001f : dma1\n"
    "  0278-027a : i2c-piix4-smbus\n"
    "  0378-037a : parport0\n"
    "  03bc-03be : reserved\n"
    "  0400-047f : pnp 00:00\n"
    "    0400-0403 : ACPI PM1a_EVT_BLK\n"
    "  e000-e01f : 0000:00:1f.3\n"
    "    e000-e01f : i801_smbus\n";

TEST(PortMap, IoportsClaims) {
    const struct {
        uint16_t base;
        const char* owner;
    } cases[] = {
        {0x378, ""},                 // the parallel-port driver's
        {0x278, "i2c-piix4-smbus"},  // another driver's
        {0x27C, ""},                 // just past its range
        {0x3BC, ""},                 // a reservation, not a driver
        {0x400, "ACPI PM1a_EVT_BLK"},
        {0x500, ""},  // inside the bus window only
        {0xE000, "0000:00:1f.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(IoportsClaim(Ioports, c.base), c.owner) << std::hex << c.base;
    // Without root every range reads 0000-0000: nothing can be told.
    EXPECT_EQ(IoportsClaim("0000-0000 : PCI Bus 0000:00\n  0000-0000 : i2c\n", 0x378), "");
}

TEST(RawPortTest, RefusesABaseAnotherDriverHolds) {
    TempDir dir("raw-ioports");
    dir.Write("ioports", Ioports);
    ScopedEnv user("SUDO_USER", nullptr), command("SUDO_COMMAND", nullptr), uid("SUDO_UID", nullptr),
        gid("SUDO_GID", nullptr);
    RawPort raw("/dev/null", dir.At("ioports"));
    const std::string why = raw.Reach(0x278).Why();
    EXPECT_NE(why.find("i2c-piix4-smbus"), std::string::npos) << why;
    EXPECT_EQ(raw.Reach(0x378).Why(), "");
}

// The exit path idles every base the program wrote to, from a signal
// handler: a base another driver holds stays untouched there too.
TEST(RawPortTest, SignalWritesKeepToTheBasesOutServes) {
    TempDir dir("raw-signal");
    dir.Write("ioports", Ioports);
    dir.Write("port", "");
    ScopedEnv user("SUDO_USER", nullptr), command("SUDO_COMMAND", nullptr), uid("SUDO_UID", nullptr),
        gid("SUDO_GID", nullptr);
    RawPort raw(dir.At("port"), dir.At("ioports"));
    GuardedPort guarded(raw);
    for (const uint16_t base : {uint16_t{0x278}, uint16_t{0x378}}) {
        guarded.Out(base, 0x3F);
        guarded.Out(static_cast<uint16_t>(base + 2), 2);
    }
    guarded.IdleAll(true);
    raw.OutFromSignal(0x3BC, 0xFF);  // a base the program never used
    std::ifstream in(dir.At("port"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = [&](size_t a) { return a < bytes.size() ? static_cast<unsigned char>(bytes[a]) : 0u; };
    EXPECT_EQ(at(0x278), 0u);
    EXPECT_EQ(at(0x27A), 0u);
    EXPECT_EQ(at(0x3BC), 0u);
    EXPECT_EQ(at(0x378), 0xFFu);
    EXPECT_EQ(bytes.size(), 0x37Bu);  // the idle ended with control 0 at 37Ah
}

TEST(RawPortTest, StartedThroughSudoWithoutUsableIdsDoesNotRun) {
    if (geteuid() != 0) GTEST_SKIP() << "only root has something to give back";
    const struct {
        const char* uid;
        const char* gid;
    } cases[] = {{"abc", "1000"}, {"1000", nullptr}, {nullptr, nullptr}, {"", ""}};
    for (const auto& c : cases) {
        ScopedEnv user("SUDO_USER", "someone");
        ScopedEnv uid("SUDO_UID", c.uid);
        ScopedEnv gid("SUDO_GID", c.gid);
        EXPECT_THROW(RawPort("/dev/null", "/nonexistent"), std::runtime_error)
            << (c.uid ? c.uid : "unset") << " " << (c.gid ? c.gid : "unset");
        EXPECT_EQ(geteuid(), 0u);  // nothing was given up half-way
    }
}

// Ids that no account on the machine has, so that the user's groups are the
// one group given.
constexpr uid_t SudoUid = 54321;
constexpr gid_t SudoGid = 54322;
constexpr int CannotSetUp = 77;

// Exit code of a child that, as root with groups of its own, opens a RawPort
// as if started through sudo by SudoUid and then runs check: 0 when its
// expectations held, CannotSetUp when before could not prepare the child.
int DroppedThroughSudo(const std::function<bool()>& before, const std::function<void()>& check) {
    return RunInChild([&] {
        const gid_t rootGroups[] = {0, 4242};
        if (setgroups(2, rootGroups) != 0 || !before()) _exit(CannotSetUp);
        setenv("SUDO_USER", "someone", 1);
        setenv("SUDO_UID", std::to_string(SudoUid).c_str(), 1);
        setenv("SUDO_GID", std::to_string(SudoGid).c_str(), 1);
        check();
    });
}

// Started through sudo, the raw backend keeps /dev/port and becomes the user
// wholly: every id, the groups, and no way back to root.
TEST(RawPortTest, StartedThroughSudoBecomesTheUserForGood) {
    if (geteuid() != 0) GTEST_SKIP() << "only root has something to give back";
    const int code = DroppedThroughSudo(
        [] { return true; },
        [] {
            RawPort raw("/dev/null", "/nonexistent");
            uid_t ru = 0, eu = 0, su = 0;
            gid_t rg = 0, eg = 0, sg = 0;
            ASSERT_EQ(getresuid(&ru, &eu, &su), 0);
            ASSERT_EQ(getresgid(&rg, &eg, &sg), 0);
            EXPECT_EQ((std::vector<uid_t>{ru, eu, su}), (std::vector<uid_t>{SudoUid, SudoUid, SudoUid}));
            EXPECT_EQ((std::vector<gid_t>{rg, eg, sg}), (std::vector<gid_t>{SudoGid, SudoGid, SudoGid}));
            std::vector<gid_t> groups(64);
            const int n = getgroups(static_cast<int>(groups.size()), groups.data());
            ASSERT_GE(n, 0);
            groups.resize(static_cast<size_t>(n));
            EXPECT_EQ(groups, std::vector<gid_t>{SudoGid}) << "root's groups kept";
            EXPECT_NE(setuid(0), 0) << "root could be taken back";
            EXPECT_NE(seteuid(0), 0) << "root could be taken back";
            EXPECT_EQ(raw.Reach(0x378).Why(), "");
        });
    EXPECT_EQ(code, 0);
}

// Where the kernel would let the user take root back (capabilities kept
// across setuid), the raw backend refuses to go on.
TEST(RawPortTest, StartedThroughSudoWhereRootStaysWithinReachDoesNotRun) {
    if (geteuid() != 0) GTEST_SKIP() << "only root has something to give back";
    const int code = DroppedThroughSudo(
        [] { return prctl(PR_SET_SECUREBITS, SECBIT_KEEP_CAPS | SECBIT_NO_SETUID_FIXUP, 0, 0, 0) == 0; },
        [] {
            try {
                RawPort raw("/dev/null", "/nonexistent");
                ADD_FAILURE() << "went on as a user who can take root back";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("root could be taken back"), std::string::npos) << e.what();
            }
        });
    if (code == CannotSetUp) GTEST_SKIP() << "this machine does not let root keep its capabilities across setuid";
    EXPECT_EQ(code, 0);
}

}  // namespace
