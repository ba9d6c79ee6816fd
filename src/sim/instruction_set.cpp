/*
 * Asks the processor, on x86-64, which wider instructions it has and keeps the answer; elsewhere
 * both flags stay off.
 */
#include "sim/instruction_set.h"

namespace vp::sim {

InstructionSet InstructionSet::detected() {
#if defined(__x86_64__)
    static const InstructionSet found{
        __builtin_cpu_supports("avx2") != 0,
        __builtin_cpu_supports("popcnt") != 0 && __builtin_cpu_supports("bmi2") != 0,
    };
    return found;
#else
    return plain();
#endif
}

}  // namespace vp::sim
