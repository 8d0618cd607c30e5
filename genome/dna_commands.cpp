// The advanced commands: geometry against the robot's position, and the real-valued functions.
// Out of line because DNA uses them rarely.
#include "genome/dna_commands.h"

#include "engine/forces.h"
#include "engine/start.h"

namespace ostrel {

void AdvancedCommand(World& w, int n, DnaStacks& s, int code) {
    switch (code) {
    case kAngle: {
        int32_t a = PopNum(s); // target y, DNA units
        int32_t b = PopNum(s); // target x
        const Robot& r = w.R(n);
        float px = r.pos.x / xDivisor(w);
        float py = r.pos.y / yDivisor(w);
        float angle = NormalizeAngle(AngleTo(px, py, static_cast<float>(b), static_cast<float>(a)));
        PushNum(s, RoundToInt32(angle * 200.0f));
        break;
    }
    case kDist: {
        int32_t a = PopNum(s);
        int32_t b = PopNum(s);
        const Robot& r = w.R(n);
        double dx = double(b) * xDivisor(w) - r.pos.x;
        double dy = double(a) * yDivisor(w) - r.pos.y;
        PushNum(s, RoundToInt32(Clamp2e9(std::sqrt(dx * dx + dy * dy))));
        break;
    }
    case kCeil: {
        int64_t a = ToSingle(PopNum(s));
        int64_t b = ToSingle(PopNum(s));
        // 2^31 (from operands near the top of the range) saturates.
        PushNum(s, RoundToInt32(double(a < b ? a : b)));
        break;
    }
    case kFloor: {
        int32_t a = PopNum(s);
        int32_t b = PopNum(s);
        PushNum(s, a > b ? a : b);
        break;
    }
    case kSqr: {
        int32_t a = PopNum(s);
        PushNum(s, a > 0 ? RoundToInt32(std::sqrt(double(a))) : 0);
        break;
    }
    case kPow: {
        int32_t a = PopNum(s); // exponent
        int32_t b = PopNum(s); // base
        if (a > 10)
            a = 10;
        else if (a < -10)
            a = -10;
        if (b == 0)
            PushNum(s, 0);
        else
            PushNum(s, RoundToInt32(Clamp2e9(std::pow(double(b), double(a)))));
        break;
    }
    case kPyth: {
        double a = double(ToSingle(PopNum(s)));
        double b = PopNum(s);
        PushNum(s, RoundToInt32(Clamp2e9(std::sqrt(a * a + b * b))));
        break;
    }
    default:
        break;
    }
}

} // namespace ostrel
