// Which of the processor's wider instructions a piece of work may use.
#pragma once

namespace vp::sim {

// The processor's wider instructions the store and the runs may use: eight
// at once in 256-bit registers (avx2), or counting a word's bits and shifting
// by a register in one instruction each (bitCounting). The program passes
// what the processor has; tests also pass none, to see that the plain steps
// give the same hands and codes. Never more than the processor has.
struct InstructionSet {
    bool avx2 = false;
    bool bitCounting = false;
    static InstructionSet detected();
    static constexpr InstructionSet plain() { return {}; }
};

}  // namespace vp::sim
