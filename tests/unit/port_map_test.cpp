#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <type_traits>

#include "platform/port_map.h"
#include "platform/ppdev_port.h"
#include "platform/raw_port.h"
#include "tests/harness/temp_dir.h"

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
    EXPECT_NE(port.Problem(0x2B8).find("no parallel port at 2B8h"), std::string::npos);
}

TEST(PortMap, RegistersBehindTheProgramsAddresses) {
    const struct {
        uint16_t address;
        bool read;
        PortReg reg;
    } cases[] = {
        {0x378, false, PortReg::Data},    {0x37A, false, PortReg::Control}, {0x37D, true, PortReg::Status},
        {0x379, true, PortReg::Status},   {0x378, true, PortReg::Data},     {0x37A, true, PortReg::Control},
        {0x37D, false, PortReg::None},    {0x379, false, PortReg::None},    {0x37B, true, PortReg::None},
        {0x37C, true, PortReg::None},     {0x37C, false, PortReg::None},    {0x37F, true, PortReg::None},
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
    EXPECT_NE(BaseRangeProblem(0x00FF).find("FFh"), std::string::npos);
    EXPECT_NE(BaseRangeProblem(0xFFFC).find("FFFCh"), std::string::npos);
    EXPECT_EQ(BaseRangeProblem(0x100), "");
    EXPECT_EQ(BaseRangeProblem(0x378), "");
    EXPECT_EQ(BaseRangeProblem(0xFFF8), "");
    PpdevPort ppdev("/nonexistent/parport");
    EXPECT_NE(ppdev.Problem(0x80).find("80h"), std::string::npos);
    EXPECT_NE(ppdev.Problem(0x378).find("driver"), std::string::npos);
    auto named = PpdevPort::Named("/nonexistent/parport7");
    EXPECT_NE(named->Problem(0x37A).find("multiple of 4"), std::string::npos);
    EXPECT_NE(named->Problem(0x378).find("/nonexistent/parport7 missing"), std::string::npos);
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

}  // namespace
