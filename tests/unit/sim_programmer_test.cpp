// The simulated programmer driven through its port registers with the latch
// sequences the programs send.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <vector>

#include "sim/sim_port.h"

namespace {

constexpr uint16_t Base = 0x378;

// Signals go in and out through port, as a program would send them, while sim is used to set up
// the bench (PROM, switches, faults) and to look at the outcome. Each test gets a new pair.
class SimProgrammerTest : public ::testing::Test {
protected:
    // One latch load takes three writes: the value to the data register, the strobe to base + 2,
    // then 0 to release it. Strobe 2 loads the control latch and strobe 1 the address latch. The
    // value has to be on the data register before the strobe.
    void Latch(uint8_t strobe, uint8_t value, uint16_t base = Base) {
        port.Out(base, value);
        port.Out(base + 2, strobe);
        port.Out(base + 2, 0);
    }
    void Control(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) Latch(2, b);
    }
    // A pulse as the drivers give it: control latch first, address, then the sequence.
    void Pulse(int address, const std::vector<uint8_t>& sequence) {
        // The first byte goes out before the address, so that both voltages are off while the
        // address changes. The sequence must not be empty.
        Latch(2, sequence[0]);
        Latch(1, uint8_t(address));
        Control(std::vector<uint8_t>(sequence.begin() + 1, sequence.end()));
    }
    // A word read as the drivers decode the input register of a 4-bit PROM.
    static int Decode4(uint8_t v) {
        // Bit 7 counts as read, bits 6, 4 and 5 are inverted: 0x70 gives 0, and 0x80 gives 1 + 2 +
        // 4 + 8 = 15.
        return ((v & 0x80) ? 1 : 0) | ((v & 0x40) ? 0 : 2) | ((v & 0x10) ? 0 : 4) | ((v & 0x20) ? 0 : 8);
    }
    // The input register has to be read while the enable byte is latched. Afterwards the control
    // latch is put back to before, so a later In() sees the PROM in that state again.
    uint8_t ReadInput(int address, uint8_t before, uint8_t enable) {
        Latch(2, before);
        Latch(1, uint8_t(address));
        Latch(2, enable);
        uint8_t v = port.In(Base + 5);
        Latch(2, before);
        return v;
    }

    std::shared_ptr<SimProgrammer> sim = std::make_shared<SimProgrammer>();
    // Shares ownership of sim and is initialised from it, so sim has to be declared first.
    SimPort port{sim};
};

// The control bits act when low: bit 7 turns on 8 V, bit 6 turns on 17 V and bit 5 enables the
// PROM. Bit 4 is the top address bit of Freq512 but a second enable on the 82S129. Each sequence
// turns on 8 V, then 17 V, then the enable, and goes back in reverse order.
const std::vector<uint8_t> FreqLower = {0xEF, 0xEF, 0x6F, 0x2F, 0x0F, 0x2F, 0x6F, 0xEF};
const std::vector<uint8_t> FreqUpper = {0xFF, 0xFF, 0x7F, 0x3F, 0x1F, 0x3F, 0x7F, 0xFF};
// Bit 4 is high at first and goes low together with the enable, in 0x0F. What counts is its level
// during the pulse, so latched address 0xC7 blows 0x0C7 and not 0x1C7.
const std::vector<uint8_t> Freq16 = {0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x2F, 0x6F, 0xEF};
const std::vector<uint8_t> Tone = {0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x3F, 0x7F, 0xFF};

struct PulseCase {
    const char* name;
    PromType prom;
    const std::vector<uint8_t>* sequence;
    int latched;   // address on the address latch
    int expected;  // full address that takes the bit, -1 for no pulse
};

TEST_F(SimProgrammerTest, PulseSequencesBlowTheBitOfTheSwitchAwayAtTheRightAddress) {
    const PulseCase cases[] = {
        {"freq lower half", PromType::Freq512, &FreqLower, 0x45, 0x045},
        {"freq upper half", PromType::Freq512, &FreqUpper, 0x45, 0x145},
        {"freq 16 channels", PromType::Freq512, &Freq16, 0xC7, 0x0C7},
        {"82s129", PromType::S82S129, &Tone, 0xFE, 0x0FE},
        {"82s129 with 16 channels", PromType::S82S129, &Freq16, 0x10, 0x010},
        // Pin 14 is the second enable of a 256-word PROM: high keeps it off.
        {"82s129 upper half", PromType::S82S129, &FreqUpper, 0x10, -1},
    };
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the switches and settings of the previous case would carry over.
        sim->SetState(SimState{});
        sim->ClearLog();
        sim->InsertProm(c.prom);
        sim->SetOperatorObliging(false);
        sim->SetSwitch(1, true);  // pin 9: data bit 3
        Pulse(c.latched, *c.sequence);

        // The whole PROM is compared, so a bit blown at a wrong address fails as well, for example
        // 0x045 in place of 0x145.
        std::vector<uint8_t> expected(static_cast<size_t>(ChipOf(c.prom).words), 0);
        if (c.expected >= 0) expected[size_t(c.expected)] = 0x08;
        EXPECT_EQ(sim->Dump(), expected);
        auto pulses = sim->Pulses();
        // This has to be an ASSERT: the checks below index pulses[0], which does not exist if the
        // log is empty.
        ASSERT_EQ(pulses.size(), c.expected >= 0 ? 1u : 0u);
        if (c.expected >= 0) {
            EXPECT_EQ(pulses[0].address, c.expected);
            EXPECT_EQ(pulses[0].bits, 0x08);
            EXPECT_EQ(pulses[0].blown, 0x08);
            EXPECT_LE(pulses[0].startNs, pulses[0].endNs);
        }
        EXPECT_EQ(sim->ControlLatch(), c.sequence->back());
        EXPECT_FALSE(sim->InPulse());
    }
}

TEST_F(SimProgrammerTest, WritesAreLoggedInOrderAndLatchesFollowTheStrobes) {
    sim->InsertProm(PromType::Freq512);
    Pulse(0x12, FreqLower);
    auto writes = sim->Writes();
    // Eight control bytes and one address byte are nine latch loads of three writes each, 27 in
    // all.
    ASSERT_EQ(writes.size(), 3u * 9);
    EXPECT_EQ(writes[0], (SimWrite{0x378, 0xEF}));
    EXPECT_EQ(writes[1], (SimWrite{0x37A, 0x02}));
    EXPECT_EQ(writes[2], (SimWrite{0x37A, 0x00}));
    EXPECT_EQ(writes[3], (SimWrite{0x378, 0x12}));
    EXPECT_EQ(writes[4], (SimWrite{0x37A, 0x01}));
    EXPECT_EQ(sim->AddressLatch(), 0x12);
    std::vector<uint8_t> controls;
    for (const SimWrite& w : writes) {
        // Strobes go to 0x37A, so this keeps the data bytes alone. The address 0x12 comes second
        // because Pulse sends it after the first control byte.
        if (w.address == 0x378) controls.push_back(w.value);
    }
    EXPECT_EQ(controls, (std::vector<uint8_t>{0xEF, 0x12, 0xEF, 0x6F, 0x2F, 0x0F, 0x2F, 0x6F, 0xEF}));

    // A data write alone loads nothing.
    port.Out(Base, 0x00);
    EXPECT_EQ(sim->ControlLatch(), 0xEF);
    EXPECT_EQ(sim->AddressLatch(), 0x12);
}

TEST_F(SimProgrammerTest, FourBitReadsGiveEveryWordThroughTheDriversDecoding) {
    for (PromType type : {PromType::Freq512, PromType::S82S129}) {
        int words = ChipOf(type).words;
        std::vector<uint8_t> image(static_cast<size_t>(words));
        // Multiplying by 7 runs through all sixteen 4-bit values, and a / 256 makes the halves
        // differ: word 0x000 is 0 and word 0x100 is 1. A read that ignored the top address bit
        // would therefore fail.
        for (int a = 0; a < words; ++a) image[size_t(a)] = uint8_t((a * 7 + a / 256) & 0x0F);
        ASSERT_TRUE(sim->InsertPromFrom(type, image));
        for (int a = 0; a < words; ++a) {
            bool upper = a >= 256;
            // For Freq512 the idle byte already carries the top address bit in bit 4, and the
            // enable byte keeps it: 0xEF goes to 0xCF, 0xFF to 0xDF. Only bit 5 changes for the
            // upper half.
            uint8_t idle = type == PromType::Freq512 ? (upper ? 0xFF : 0xEF) : 0xFF;
            uint8_t enable = upper ? 0xDF : 0xCF;
            ASSERT_EQ(Decode4(ReadInput(a & 0xFF, idle, enable)), image[size_t(a)]) << "address " << a;
        }
    }
}

TEST_F(SimProgrammerTest, InputRegisterForPinsAndSockets) {
    // Blank and fully burned words, an empty socket, a disabled PROM.
    sim->InsertProm(PromType::S82S129);
    // A blank word reads 0x70: bit 7 low and the three inverted bits high. A fully burned word, an
    // empty socket and a disabled PROM all read 0x80, so the register alone cannot tell them
    // apart.
    EXPECT_EQ(ReadInput(3, 0xFF, 0xCF), 0x70);
    EXPECT_EQ(port.In(Base + 5), 0x80) << "disabled: all pins pulled high";
    std::vector<uint8_t> ones(256, 0x0F);
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S129, ones));
    EXPECT_EQ(ReadInput(3, 0xFF, 0xCF), 0x80);
    sim->RemoveProm();
    EXPECT_EQ(ReadInput(3, 0xFF, 0xCF), 0x80);

    // Grounded pins read low whatever drives them.
    sim->GroundPin(12, true);
    // Pin 12 arrives at bit 7, so grounding it turns 0x80 into 0x00. Pins 9, 10 and 11 arrive
    // inverted at bits 4 to 6, so grounding them sets those bits and gives 0x70.
    EXPECT_EQ(port.In(Base + 5), 0x00);
    for (int pin : {9, 10, 11}) sim->GroundPin(pin, true);
    EXPECT_EQ(port.In(Base + 5), 0x70);
    sim->GroundPin(12, false);
    EXPECT_EQ(port.In(Base + 5), 0xF0);
    EXPECT_EQ(port.In(0x27D), 0xFF) << "the bare port";
}

TEST_F(SimProgrammerTest, Tone82S135BurnStepsReachTheirBitsThroughTheRibbonSwitch) {
    struct Step {
        bool towards;
        int switchNo;
        uint8_t bit;
    };
    // The ribbon picks the nibble, towards for bits 0 to 3 and away for bits 4 to 7, and the
    // switch picks the bit in it. The order is not regular: switch 1 reaches bit 1 one way and bit
    // 6 the other.
    const Step steps[] = {{true, 1, 1},  {true, 2, 0},  {true, 3, 2},  {true, 4, 3},
                          {false, 1, 6}, {false, 2, 7}, {false, 3, 5}, {false, 4, 4}};
    sim->InsertProm(PromType::S82S135);
    int address = 0;
    for (const Step& s : steps) {
        port.AskedRibbon(s.towards);
        port.AskedSwitches(s.switchNo);
        Pulse(address, Tone);
        EXPECT_EQ(sim->Word(address), 1 << s.bit) << "ribbon " << s.towards << " switch " << s.switchNo;
        // A fresh address for each step means that the word shows that step's bit alone.
        ++address;
    }
    // All eight steps at one address burn the whole byte.
    for (const Step& s : steps) {
        // The word builds up as 02, 03, 07, 0F, 4F, CF, EF, FF, since a later pulse adds its bit
        // to those already blown.
        port.AskedRibbon(s.towards);
        port.AskedSwitches(s.switchNo);
        Pulse(0x7F, Tone);
    }
    EXPECT_EQ(sim->Word(0x7F), 0xFF);
}

TEST_F(SimProgrammerTest, Tone82S135ReadsOneNibblePerRibbonPosition) {
    std::vector<uint8_t> image(256);
    // The odd factor 37 gives each of the 256 byte values exactly once, starting with 0x0B at
    // address 0.
    for (int a = 0; a < 256; ++a) image[size_t(a)] = uint8_t(a * 37 + 11);
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S135, image));
    for (int a = 0; a < 256; ++a) {
        port.AskedRibbon(true);
        uint8_t low = ReadInput(a, 0xFF, 0xCF);
        port.AskedRibbon(false);
        uint8_t high = ReadInput(a, 0xFF, 0xCF);
        // Input bit 7 as read, bits 6, 5, 4 inverted: bits 3 2 1 0 towards, 4 5 6 7 away.
        int lowNibble =
            ((low & 0x80) ? 8 : 0) | ((low & 0x40) ? 0 : 4) | ((low & 0x20) ? 0 : 2) | ((low & 0x10) ? 0 : 1);
        int highNibble =
            ((high & 0x80) ? 1 : 0) | ((high & 0x40) ? 0 : 2) | ((high & 0x20) ? 0 : 4) | ((high & 0x10) ? 0 : 8);
        ASSERT_EQ(highNibble * 16 + lowNibble, image[size_t(a)]) << "address " << a;
    }
}

TEST_F(SimProgrammerTest, SwitchSettingsDecideWhatBlows) {
    sim->InsertProm(PromType::S82S129);
    sim->SetOperatorObliging(false);
    Pulse(1, Tone);  // all toward: a pulse that reaches no fuse
    // On a 4-bit PROM switch n reaches bit 4 - n, so switches 2 and 4 together give 0x04 + 0x01 =
    // 0x05.
    sim->SetSwitch(2, true);
    sim->SetSwitch(4, true);
    Pulse(2, Tone);         // two away: both bits, as on the bench
    port.AskedSwitches(1);  // a manual operator does not follow the prompt
    Pulse(3, Tone);
    auto pulses = sim->Pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].bits, 0x00);
    EXPECT_EQ(pulses[1].bits, 0x05);
    EXPECT_EQ(sim->Word(1), 0x00);
    EXPECT_EQ(sim->Word(2), 0x05);
    EXPECT_EQ(sim->Word(3), 0x05);

    sim->SetOperatorObliging(true);
    // An obliging operator leaves just the asked switch away, so switch 2 goes back. Asking for 0
    // puts all four toward.
    port.AskedSwitches(3);
    EXPECT_FALSE(sim->SwitchAway(2));
    EXPECT_TRUE(sim->SwitchAway(3));
    port.AskedSwitches(0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(sim->SwitchAway(n));
}

TEST_F(SimProgrammerTest, NoPulseWithoutBothVoltagesAndTheEnable) {
    sim->InsertProm(PromType::S82S129);
    port.AskedSwitches(4);
    Latch(1, 9);
    // The voltage check's states (PROM disabled), one voltage missing, 17 V with the chip off.
    Control({0x7F, 0xBF, 0x7F, 0xFF, 0x4F, 0xCF, 0x8F, 0xCF, 0x3F, 0x1F, 0x2F, 0xFF});
    EXPECT_TRUE(sim->Pulses().empty());
    EXPECT_EQ(sim->Word(9), 0);
    // 0x0F is the first byte here with all four control bits low, which is what starts the pulse.
    Control({0x3F, 0x0F});
    EXPECT_TRUE(sim->InPulse());
    EXPECT_TRUE(sim->SupplyHigh());
    EXPECT_TRUE(sim->OutputsHigh());
    Control({0x4F});  // ended by dropping 17 V instead of the enable
    EXPECT_FALSE(sim->InPulse());
    EXPECT_EQ(sim->Pulses().size(), 1u);
    EXPECT_EQ(sim->Word(9), 1);
}

TEST_F(SimProgrammerTest, BlownFusesStayAndAStuckFuseRefuses) {
    std::vector<uint8_t> image(512, 0);
    image[0x100] = 0x0A;
    ASSERT_TRUE(sim->InsertPromFrom(PromType::Freq512, image));
    // The loop pulses bits 3, 2, 1 and 0 in turn. Bit 3 and bit 1 are set in 0x0A already, bit 2
    // blows and bit 0 is stuck, which leaves 0x0E.
    sim->SetStuckFault(0x100, 0);
    for (int n = 1; n <= 4; ++n) {
        port.AskedSwitches(n);
        Pulse(0x00, FreqUpper);
    }
    EXPECT_EQ(sim->Word(0x100), 0x0E);
    auto pulses = sim->Pulses();
    ASSERT_EQ(pulses.size(), 4u);
    EXPECT_EQ(pulses[0].blown, 0x00) << "bit 3 was blown already";
    EXPECT_EQ(pulses[1].blown, 0x04);
    EXPECT_EQ(pulses[3].bits, 0x01);
    EXPECT_EQ(pulses[3].blown, 0x00) << "the stuck fuse";
    sim->ClearFault();
    // Switch 4 is still away from the last round of the loop, so this pulse aims at bit 0 again.
    Pulse(0x00, FreqUpper);
    EXPECT_EQ(sim->Word(0x100), 0x0F);
}

TEST_F(SimProgrammerTest, ProgrammerSitsAtOneBaseTheOtherIsBare) {
    sim->InsertProm(PromType::S82S129);
    Latch(2, 0x00, 0x278);
    Latch(1, 0x55, 0x278);
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
    EXPECT_EQ(sim->AddressLatch(), 0x00);
    EXPECT_EQ(sim->DataRegister(0x278), 0x55);
    EXPECT_EQ(port.In(0x27D), 0xFF);
    // An empty Why() means that the port can be reached.
    EXPECT_EQ(port.Reach(0x278).Why(), "");
    EXPECT_NE(port.Reach(0x3BC).Why(), "");

    // After the move the same addresses swap roles: 0x27D shows the enabled blank PROM as 0x70 and
    // 0x37D reads as a bare port.
    sim->SetBase(0x278);
    Latch(2, 0xCF, 0x278);
    EXPECT_EQ(sim->ControlLatch(), 0xCF);
    EXPECT_EQ(port.In(0x27D), 0x70);
    EXPECT_EQ(port.In(0x37D), 0xFF);
}

TEST_F(SimProgrammerTest, LoopBackPlugEchoesDataBitZeroInPlaceOfTheProgrammer) {
    sim->SetPlug(true);
    for (const uint8_t out : std::initializer_list<uint8_t>{0x00, 0xFF, 0x01, 0xFE}) {
        port.Out(0x378, out);
        port.Out(0x278, out);
        // Data bit 0 comes back in input bit 7; the other input bits are left unchecked.
        EXPECT_EQ(port.In(0x37D) & 0x80, (out & 1) ? 0x80 : 0x00) << int(out);
        EXPECT_EQ(port.In(0x27D), 0xFF);
    }
    Latch(2, 0x0F);
    EXPECT_EQ(sim->ControlLatch(), 0xFF) << "the programmer is unplugged";
}

// A fuse blows only under a pulse at least as long as the simulator's
// minimum; the pulse is still logged, with no fuse blown.
TEST_F(SimProgrammerTest, OnlyAPulseOfTheMinimumWidthBlowsItsFuse) {
    struct Case {
        uint32_t minMicros;
        int heldMicros;
        uint8_t blown;
    };
    // The short case's minimum is far above any delay a loaded machine adds.
    for (const Case& c : {Case{0, 0, 0x08}, {1000000, 30, 0x00}, {100, 150, 0x08}}) {
        SCOPED_TRACE(testing::Message() << c.minMicros << " us minimum, held " << c.heldMicros << " us");
        sim->InsertProm(PromType::S82S129);
        sim->ClearLog();
        sim->SetOperatorObliging(false);
        sim->SetSwitch(1, true);
        sim->SetMinPulseMicros(c.minMicros);
        // Pulse() is written out here so that the wait can come while Tone[4], 0x0F, is latched
        // and the pulse is running.
        Latch(2, Tone[0]);
        Latch(1, 0x21);
        Control({Tone[1], Tone[2], Tone[3], Tone[4]});
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(c.heldMicros);
        // The deadline is taken after the pulse has begun, so the pulse lasts at least heldMicros.
        // The steady clock is not affected by changes to the system time.
        while (std::chrono::steady_clock::now() < until) {
        }
        Control({Tone[5], Tone[6], Tone[7]});
        EXPECT_EQ(sim->Word(0x21), c.blown);
        const auto pulses = sim->Pulses();
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].bits, 0x08);
        EXPECT_EQ(pulses[0].blown, c.blown);
        EXPECT_GE(pulses[0].WidthMicros(), c.heldMicros);
    }
}

}  // namespace
