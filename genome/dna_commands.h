// The stack primitives and the commands of the basic, advanced, bit, condition and logic
// classes. Inline because they sit inside the interpreter's token loop.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"
#include "genome/interpreter.h"

namespace ostrel {

// Codes within the command classes.
enum BasicCode : int {
    kAdd = 1,
    kSub,
    kMult,
    kDiv,
    kRnd,
    kStar,
    kMod,
    kSgn,
    kAbs,
    kDup,
    kDrop,
    kClear,
    kSwap,
    kOver
};
enum AdvancedCode : int { kAngle = 1, kDist, kCeil, kFloor, kSqr, kPow, kPyth };
enum BitCode : int { kBitNot = 1, kBitAnd, kBitOr, kBitXor, kBitInc, kBitDec, kBitNeg, kShiftUp, kShiftDown };
enum ConditionCode : int {
    kLess = 1,
    kGreater,
    kEqual,
    kNotEqual,
    kNear10,
    kNotNear10,
    kNearPct,
    kNotNearPct,
    kGreaterEq,
    kLessEq
};
enum LogicCode : int {
    kAnd = 1,
    kOr,
    kXor,
    kNot,
    kTrueOp,
    kFalseOp,
    kDropBool,
    kClearBool,
    kDupBool,
    kSwapBool,
    kOverBool
};
enum StoreCode : int { kStore = 1, kInc, kDec };
enum FlowCode : int { kCond = 1, kStart, kElse, kStop };

// What popping an empty truth-value stack yields.
constexpr int16_t kEmptyFlag = -5;
constexpr int64_t kLimit2e9 = 2000000000;

// --- stack primitives

inline void DnaStacks::DropOldestNum() {
    ++numBase;
    --numTop;
    if (numBase + kStackCells > static_cast<int>(numCells.size())) {
        std::memmove(numCells.data(), num(), static_cast<size_t>(numTop) * sizeof(int32_t));
        numBase = 0;
    }
}
inline void DnaStacks::DropOldestFlag() {
    ++flagBase;
    --flagTop;
    if (flagBase + kStackCells > static_cast<int>(flagCells.size())) {
        std::memmove(flagCells.data(), flag(), static_cast<size_t>(flagTop) * sizeof(int16_t));
        flagBase = 0;
    }
}

inline void PushNum(DnaStacks& s, int32_t v) {
    if (s.numTop == kStackCells) s.DropOldestNum();
    s.num()[s.numTop++] = v;
}
inline int32_t PopNum(DnaStacks& s) {
    return s.numTop > 0 ? s.num()[--s.numTop] : 0;
}

inline void PushFlag(DnaStacks& s, int16_t v) {
    if (s.flagTop == kStackCells) s.DropOldestFlag();
    s.flag()[s.flagTop++] = v;
}
inline void PushFlag(DnaStacks& s, bool b) {
    PushFlag(s, Truth(b));
}
inline int16_t PopFlag(DnaStacks& s) {
    return s.flagTop > 0 ? s.flag()[--s.flagTop] : kEmptyFlag;
}

// True when every one of `count` truth values is non-zero, or there are none.
inline bool AllTrue(const int16_t* f, int count) {
    bool all = true;
    for (int i = 0; i < count; ++i)
        all &= f[i] != 0;
    return all;
}
// Pops every truth value: true when all are non-zero or there were none.
inline bool AndAllFlags(DnaStacks& s) {
    bool all = AllTrue(s.flag(), s.flagTop);
    s.flagTop = 0;
    return all;
}

// --- number helpers

inline int32_t Wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
inline int64_t Clamp2e9(int64_t v) {
    return v > kLimit2e9 ? kLimit2e9 : (v < -kLimit2e9 ? -kLimit2e9 : v);
}
inline double Clamp2e9(double v) {
    return v > double(kLimit2e9) ? double(kLimit2e9) : (v < -double(kLimit2e9) ? -double(kLimit2e9) : v);
}
// An integer rounded to single precision, as a whole number (exact in 64 bits).
inline int64_t ToSingle(int32_t v) {
    return static_cast<int64_t>(static_cast<float>(v));
}

// The bit commands' 32-cell arrays as native words. The conversions differ from two's
// complement in one place each: the most negative value reads as all cells clear, and the
// pattern with only the sign cell set reads as 0.
inline uint32_t ToBits(int32_t v) {
    return v == INT32_MIN ? 0u : static_cast<uint32_t>(v);
}
inline int32_t FromBits(uint32_t b) {
    return b == 0x80000000u ? 0 : static_cast<int32_t>(b);
}

// --- commands

// add: a rounded to single precision and reduced modulo 2e9, b reduced and rounded, their exact
// sum brought back inside 2e9.
inline int32_t AddValues(int32_t b, int32_t a) {
    int64_t ra = ToSingle(a) % kLimit2e9;
    int64_t rb = static_cast<int64_t>(static_cast<float>(b % static_cast<int32_t>(kLimit2e9)));
    int64_t x = ra + rb;
    if (x > kLimit2e9)
        x -= kLimit2e9;
    else if (x < -kLimit2e9)
        x += kLimit2e9;
    return static_cast<int32_t>(x);
}
// sub wraps on 32 bits; mult is exact and held to 2e9.
inline int32_t SubValues(int32_t b, int32_t a) {
    return Wrap32(int64_t(b) - int64_t(a));
}
inline int32_t MultValues(int32_t b, int32_t a) {
    return static_cast<int32_t>(Clamp2e9(int64_t(b) * int64_t(a)));
}

void AdvancedCommand(World& w, int n, DnaStacks& s, int code);

// The basic commands from div on; add, sub and mult are the token loop's own (AddValues,
// SubValues, MultValues).
inline void BasicCommand(const Robot& r, Rng& rng, DnaStacks& s, int code) {
    switch (code) {
    case kDiv: {
        int32_t a = PopNum(s);
        int32_t b = PopNum(s);
        // The most negative value over -1 has no 32-bit result; it saturates.
        PushNum(s, a == 0 ? 0 : RoundToInt32(double(b) / double(a)));
        break;
    }
    case kRnd: {
        int32_t a = PopNum(s);
        PushNum(s, static_cast<int32_t>(RandomInRange(rng, 0, a)));
        break;
    }
    case kStar:
        PushNum(s, r.mem[MemAddress(PopNum(s))]);
        break;
    case kMod: {
        int32_t a = PopNum(s);
        int32_t b = PopNum(s);
        PushNum(s, a == 0 ? 0 : static_cast<int32_t>(int64_t(b) % int64_t(a)));
        break;
    }
    case kSgn: {
        int32_t a = PopNum(s);
        PushNum(s, (a > 0) - (a < 0));
        break;
    }
    case kAbs: {
        int32_t a = PopNum(s);
        PushNum(s, a < 0 ? Wrap32(-int64_t(a)) : a);
        break;
    }
    case kDup: {
        int32_t a = PopNum(s);
        PushNum(s, a);
        PushNum(s, a);
        break;
    }
    case kDrop:
        PopNum(s);
        break;
    case kClear:
        s.numTop = 0;
        break;
    case kSwap:
        if (s.numTop >= 2) {
            int32_t* v = s.num();
            int32_t t = v[s.numTop - 1];
            v[s.numTop - 1] = v[s.numTop - 2];
            v[s.numTop - 2] = t;
        }
        break;
    case kOver:
        if (s.numTop == 1)
            PushNum(s, 0);
        else if (s.numTop >= 2)
            PushNum(s, s.num()[s.numTop - 2]);
        break;
    default:
        break;
    }
}

inline void BitCommand(DnaStacks& s, int code) {
    switch (code) {
    case kBitNot:
        PushNum(s, FromBits(~ToBits(PopNum(s))));
        break;
    case kBitAnd: {
        uint32_t a = ToBits(PopNum(s));
        uint32_t b = ToBits(PopNum(s));
        PushNum(s, FromBits(b & a));
        break;
    }
    case kBitOr: {
        uint32_t a = ToBits(PopNum(s));
        uint32_t b = ToBits(PopNum(s));
        PushNum(s, FromBits(b | a));
        break;
    }
    case kBitXor: {
        uint32_t a = ToBits(PopNum(s));
        uint32_t b = ToBits(PopNum(s));
        PushNum(s, FromBits(b ^ a));
        break;
    }
    case kBitInc:
        PushNum(s, FromBits(ToBits(PopNum(s)) + 1u));
        break;
    case kBitDec:
        PushNum(s, FromBits(ToBits(PopNum(s)) - 1u));
        break;
    case kBitNeg:
        PushNum(s, Wrap32(-int64_t(PopNum(s))));
        break;
    case kShiftUp:
        PushNum(s, FromBits(ToBits(PopNum(s)) << 1));
        break;
    case kShiftDown: {
        uint32_t a = ToBits(PopNum(s));
        PushNum(s, FromBits((a >> 1) | (a & 0x80000000u)));
        break;
    }
    default:
        break;
    }
}

// The near-comparisons; the six plain ones (<, >, =, !=, >=, <=) are the token loop's own.
// The interpreter charges the cost of every condition first.
inline void ConditionCommand(DnaStacks& s, int code) {
    switch (code) {
    case kNear10:
    case kNotNear10: {
        int32_t a = PopNum(s), b = PopNum(s);
        double fa = static_cast<float>(a);
        double tenth = double(b) / 10.0;
        bool near = double(b) - tenth <= fa && fa <= double(b) + tenth;
        PushFlag(s, code == kNear10 ? near : !near);
        break;
    }
    case kNearPct: {
        int32_t a = PopNum(s), b = PopNum(s), x = PopNum(s);
        double t = double(x) / 100.0 * double(a);
        PushFlag(s, double(x) - t <= double(b) && double(b) <= double(x) + t);
        break;
    }
    case kNotNearPct: {
        int32_t a = PopNum(s), b = PopNum(s), x = PopNum(s);
        double t = Clamp2e9(double(x) / 100.0 * double(a));
        PushFlag(s, double(b) > double(x) + t || double(b) < double(x) - t);
        break;
    }
    default:
        break;
    }
}

inline void LogicCommand(DnaStacks& s, int code) {
    switch (code) {
    case kAnd: {
        int16_t p = PopFlag(s), q = PopFlag(s);
        if (p == kEmptyFlag) p = kTrue;
        if (q == kEmptyFlag)
            PushFlag(s, p != 0);
        else
            PushFlag(s, (p & q) != 0);
        break;
    }
    case kOr: {
        int16_t p = PopFlag(s), q = PopFlag(s);
        if (q == kEmptyFlag)
            PushFlag(s, true);
        else
            PushFlag(s, (p | q) != 0);
        break;
    }
    case kXor: {
        int16_t p = PopFlag(s), q = PopFlag(s);
        if (p == kEmptyFlag) p = kTrue;
        if (q == kEmptyFlag)
            PushFlag(s, p == 0);
        else
            PushFlag(s, (p != 0) != (q != 0));
        break;
    }
    case kNot:
        PushFlag(s, PopFlag(s) == 0);
        break;
    case kTrueOp:
        PushFlag(s, true);
        break;
    case kFalseOp:
        PushFlag(s, false);
        break;
    case kDropBool:
        PopFlag(s);
        break;
    case kClearBool:
        s.flagTop = 0;
        break;
    case kDupBool:
        if (s.flagTop > 0) {
            bool p = PopFlag(s) != 0;
            PushFlag(s, p);
            PushFlag(s, p);
        }
        break;
    case kSwapBool:
        if (s.flagTop >= 2) {
            bool p = PopFlag(s) != 0, q = PopFlag(s) != 0;
            PushFlag(s, p);
            PushFlag(s, q);
        }
        break;
    case kOverBool:
        if (s.flagTop == 1) {
            PushFlag(s, true);
        } else if (s.flagTop >= 2) {
            bool p = PopFlag(s) != 0, q = PopFlag(s) != 0;
            PushFlag(s, q);
            PushFlag(s, p);
            PushFlag(s, q);
        }
        break;
    default:
        break;
    }
}

} // namespace ostrel
