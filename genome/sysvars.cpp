// The sysvar table and the name <-> number lookups.
#include "genome/sysvars.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {

// Plain literals let the whole table be a compile-time constant; the strings are made when
// TheSysvars copies it.
struct Entry {
    const char* label;
    int16_t number;
};

// In table order. Where an address has two names the second is the one written back.
// clang-format off
constexpr Entry kSysvars[kSysvarCount] = {
    {"up", cell::kUp}, {"dn", cell::kDn}, {"sx", cell::kSx}, {"dx", cell::kDx}, {"aimdx", cell::kAimDx},
    {"aimright", cell::kAimRight}, {"aimsx", cell::kAimSx}, {"aimleft", cell::kAimLeft},
    {"shoot", cell::kShoot}, {"shootval", cell::kShootVal}, {"robage", cell::kRobAge}, {"mass", cell::kMass},
    {"maxvel", cell::kMaxVel}, {"timer", cell::kTimer}, {"aim", cell::kAim}, {"setaim", cell::kSetAim},
    {"bodgain", cell::kBodGain}, {"bodloss", cell::kBodLoss}, {"velscalar", cell::kVelScalar},
    {"velsx", cell::kVelSx}, {"veldx", cell::kVelDx}, {"veldn", cell::kVelDn}, {"velup", cell::kVelUp},
    {"vel", cell::kVel}, {"hit", cell::kHit}, {"shflav", cell::kShFlav}, {"pain", cell::kPain},
    {"pleas", cell::kPleas}, {"hitup", cell::kHitUp}, {"hitdn", cell::kHitDn}, {"hitdx", cell::kHitDx},
    {"hitsx", cell::kHitSx}, {"shang", cell::kShAng}, {"shup", cell::kShUp}, {"shdn", cell::kShDn},
    {"shdx", cell::kShDx}, {"shsx", cell::kShSx}, {"edge", cell::kEdge}, {"fixed", cell::kFixed},
    {"fixpos", cell::kFixPos}, {"depth", cell::kDepth}, {"ypos", cell::kYPos}, {"daytime", cell::kDaytime},
    {"xpos", cell::kXPos}, {"kills", cell::kKills}, {"hitang", cell::kHitAng}, {"repro", cell::kRepro},
    {"mrepro", cell::kMRepro}, {"sexrepro", cell::kSexRepro}, {"nrg", cell::kNrg}, {"body", cell::kBody},
    {"fdbody", cell::kFdBody}, {"strbody", cell::kStrBody}, {"setboy", cell::kSetBoy}, {"rdboy", cell::kRdBoy},
    {"tie", cell::kTie}, {"stifftie", cell::kStiffTie}, {"mkvirus", cell::kMkVirus}, {"dnalen", cell::kDnaLen},
    {"vtimer", cell::kVTimer}, {"vshoot", cell::kVShoot}, {"genes", cell::kGenes}, {"delgene", cell::kDelGene},
    {"thisgene", cell::kThisGene}, {"sun", cell::kSun}, {"trefbody", cell::kTrefBody},
    {"trefxpos", cell::kTrefXPos}, {"trefypos", cell::kTrefYPos}, {"trefvelmysx", cell::kTrefVelMySx},
    {"trefvelmydx", cell::kTrefVelMyDx}, {"trefvelmydn", cell::kTrefVelMyDn},
    {"trefvelmyup", cell::kTrefVelMyUp}, {"trefvelscalar", cell::kTrefVelScalar},
    {"trefvelyoursx", cell::kTrefVelYourSx}, {"trefvelyourdx", cell::kTrefVelYourDx},
    {"trefvelyourdn", cell::kTrefVelYourDn}, {"trefvelyourup", cell::kTrefVelYourUp},
    {"trefshell", cell::kTrefShell}, {"tieang", cell::kTieAng}, {"tielen", cell::kTieLen},
    {"tieloc", cell::kTieLoc}, {"tieval", cell::kTieVal}, {"tiepres", cell::kTiePres},
    {"tienum", cell::kTieNum}, {"trefup", cell::kTrefUp}, {"trefdn", cell::kTrefDn}, {"trefsx", cell::kTrefSx},
    {"trefdx", cell::kTrefDx}, {"trefaimdx", cell::kTrefAimDx}, {"trefaimsx", cell::kTrefAimSx},
    {"trefshoot", cell::kTrefShoot}, {"trefeye", cell::kTrefEye}, {"trefnrg", cell::kTrefNrg},
    {"trefage", cell::kTrefAge}, {"numties", cell::kNumTies}, {"deltie", cell::kDelTie},
    {"fixang", cell::kFixAng}, {"fixlen", cell::kFixLen}, {"multi", cell::kMulti}, {"readtie", cell::kReadTie},
    {"fertilized", cell::kFertilized}, {"memval", cell::kMemVal}, {"memloc", cell::kMemLoc},
    {"tmemval", cell::kTMemVal}, {"tmemloc", cell::kTMemLoc}, {"reffixed", cell::kRefFixed},
    {"treffixed", cell::kTrefFixed}, {"trefaim", cell::kTrefAim}, {"tieang1", cell::kTieAng1},
    {"tieang2", cell::kTieAng2}, {"tieang3", cell::kTieAng3}, {"tieang4", cell::kTieAng4},
    {"tielen1", cell::kTieLen1}, {"tielen2", cell::kTieLen2}, {"tielen3", cell::kTieLen3},
    {"tielen4", cell::kTieLen4}, {"eye1", cell::kEye1}, {"eye2", cell::kEye2}, {"eye3", cell::kEye3},
    {"eye4", cell::kEye4}, {"eye5", cell::kEye5}, {"eye6", cell::kEye6}, {"eye7", cell::kEye7},
    {"eye8", cell::kEye8}, {"eye9", cell::kEye9}, {"refmulti", cell::kRefMulti}, {"refshell", cell::kRefShell},
    {"refbody", cell::kRefBody}, {"refxpos", cell::kRefXPos}, {"refypos", cell::kRefYPos},
    {"refvelscalar", cell::kRefVelScalar}, {"refvelsx", cell::kRefVelSx}, {"refveldx", cell::kRefVelDx},
    {"refveldn", cell::kRefVelDn}, {"refvel", cell::kRefVel}, {"refvelup", cell::kRefVelUp},
    {"refup", cell::kRefUp}, {"refdn", cell::kRefDn}, {"refsx", cell::kRefSx}, {"refdx", cell::kRefDx},
    {"refaimdx", cell::kRefAimDx}, {"refaimsx", cell::kRefAimSx}, {"refshoot", cell::kRefShoot},
    {"refeye", cell::kRefEye}, {"refnrg", cell::kRefNrg}, {"refage", cell::kRefAge}, {"refaim", cell::kRefAim},
    {"reftie", cell::kRefTie}, {"refpoison", cell::kRefPoison}, {"refvenom", cell::kRefVenom},
    {"refkills", cell::kRefKills}, {"myup", cell::kMyUp}, {"mydn", cell::kMyDn}, {"mysx", cell::kMySx},
    {"mydx", cell::kMyDx}, {"myaimdx", cell::kMyAimDx}, {"myaimsx", cell::kMyAimSx},
    {"myshoot", cell::kMyShoot}, {"myeye", cell::kMyEye}, {"myties", cell::kMyTies},
    {"mypoison", cell::kMyPoison}, {"myvenom", cell::kMyVenom}, {"out1", cell::kOut1}, {"out2", cell::kOut2},
    {"out3", cell::kOut3}, {"out4", cell::kOut4}, {"out5", cell::kOut5}, {"in1", cell::kIn1},
    {"in2", cell::kIn2}, {"in3", cell::kIn3}, {"in4", cell::kIn4}, {"in5", cell::kIn5},
    {"mkslime", cell::kMkSlime}, {"slime", cell::kSlime}, {"mkshell", cell::kMkShell}, {"shell", cell::kShell},
    {"strvenom", cell::kStrVenom}, {"venom", cell::kVenom}, {"strpoison", cell::kStrPoison},
    {"mkpoison", cell::kMkPoison}, {"poison", cell::kPoison}, {"waste", cell::kWaste},
    {"pwaste", cell::kPWaste}, {"sharenrg", cell::kShareNrg}, {"sharewaste", cell::kShareWaste},
    {"shareshell", cell::kShareShell}, {"shareslime", cell::kShareSlime}, {"ploc", cell::kPLoc},
    {"vloc", cell::kVLoc}, {"venval", cell::kVenVal}, {"paralyzed", cell::kParalyzed},
    {"poisoned", cell::kPoisoned}, {"backshot", cell::kBackShot}, {"aimshoot", cell::kAimShoot},
    {"eyef", cell::kEyeF}, {"focuseye", cell::kFocusEye}, {"eye1dir", cell::kEye1Dir},
    {"eye2dir", cell::kEye2Dir}, {"eye3dir", cell::kEye3Dir}, {"eye4dir", cell::kEye4Dir},
    {"eye5dir", cell::kEye5Dir}, {"eye6dir", cell::kEye6Dir}, {"eye7dir", cell::kEye7Dir},
    {"eye8dir", cell::kEye8Dir}, {"eye9dir", cell::kEye9Dir}, {"eye1width", cell::kEye1Width},
    {"eye2width", cell::kEye2Width}, {"eye3width", cell::kEye3Width}, {"eye4width", cell::kEye4Width},
    {"eye5width", cell::kEye5Width}, {"eye6width", cell::kEye6Width}, {"eye7width", cell::kEye7Width},
    {"eye8width", cell::kEye8Width}, {"eye9width", cell::kEye9Width}, {"reftype", cell::kRefType},
    {"totalbots", cell::kTotalBots}, {"totalmyspecies", cell::kTotalMySpecies}, {"out6", cell::kOut6},
    {"out7", cell::kOut7}, {"out8", cell::kOut8}, {"out9", cell::kOut9}, {"out10", cell::kOut10},
    {"in6", cell::kIn6}, {"in7", cell::kIn7}, {"in8", cell::kIn8}, {"in9", cell::kIn9}, {"in10", cell::kIn10},
    {"tout1", cell::kTOut1}, {"tout2", cell::kTOut2}, {"tout3", cell::kTOut3}, {"tout4", cell::kTOut4},
    {"tout5", cell::kTOut5}, {"tout6", cell::kTOut6}, {"tout7", cell::kTOut7}, {"tout8", cell::kTOut8},
    {"tout9", cell::kTOut9}, {"tout10", cell::kTOut10}, {"tin1", cell::kTIn1}, {"tin2", cell::kTIn2},
    {"tin3", cell::kTIn3}, {"tin4", cell::kTIn4}, {"tin5", cell::kTIn5}, {"tin6", cell::kTIn6},
    {"tin7", cell::kTIn7}, {"tin8", cell::kTIn8}, {"tin9", cell::kTIn9}, {"tin10", cell::kTIn10},
};
// clang-format on

std::string Lower(std::string_view s) {
    // Folds A to Z by hand, so the result does not depend on the locale and other bytes pass
    // through unchanged.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The table with two indexes that give what a scan of it would: the last entry of a name (any
// case) and the last name of an address. Built once, read-only afterwards.
struct Sysvars {
    // Entries start at 1. Entry 0 stays blank, and InitReadCells takes the first blank label after
    // the names as the end of the list.
    SysvarTableType table{};
    // The keys are lower case, so a name has to go through Lower before it is looked up.
    std::unordered_map<std::string, int16_t> numberOfName;
    // Holds positions in `table` rather than names. Those start at 1, which leaves 0 free to mean
    // that no name exists.
    std::array<int16_t, kMemCells> lastEntryOfAddress{}; // 0: no name
};

const Sysvars& TheSysvars() {
    // A function-local static is built on first use, and C++ runs its initialiser once even if
    // several threads arrive together. Callers elsewhere therefore do not depend on the order in
    // which global objects are set up.
    static const Sysvars s = [] {
        Sysvars v;
        for (int i = 0; i < kSysvarCount; ++i) {
            const Entry& e = kSysvars[i];
            // Shifts the zero-based source list by one: "up" is kSysvars[0] and becomes table[1].
            v.table[i + 1] = LabelNumber{e.label, e.number};
            // Assignment lets a later entry replace an earlier one of the same name; emplace would
            // keep the first.
            v.numberOfName[Lower(e.label)] = e.number;
            // The address index gets the same last-wins rule: if entries 5 and 6 shared an
            // address, 6 would be kept. An address outside the memory is still found by name but
            // gets no reverse entry, as it would index past the array.
            if (e.number >= 0 && e.number < kMemCells)
                v.lastEntryOfAddress[e.number] = static_cast<int16_t>(i + 1);
        }
        return v;
    }();
    return s;
}

const Robot* RobotOrNull(const World& w, int robot) {
    // Index 0 or one beyond the robot table means that no robot's own names apply, which leaves
    // the lookups with the sysvars alone. The check covers the range only, not whether the slot is
    // in use.
    if (robot < 1 || robot > w.RobotTableTop()) return nullptr;
    return &w.R(robot);
}

} // namespace

const SysvarTableType& SysvarTable() {
    // The reference stays valid for as long as the program runs, as the table lives in a static
    // object.
    return TheSysvars().table;
}

void BuildSysvarTable() {
    (void)TheSysvars();
}

int DefsInUse(const Robot& r) {
    // nextDef is the next free slot, so the last one in use lies just below it. Entry 0 is not
    // used, hence the same subtraction for the array. With nextDef 4 the count is 3, but an array
    // of size 3 holds entries 1 and 2 and cuts it to 2; an empty array gives 0.
    int n = static_cast<int>(r.nextDef) - 1;
    int held = static_cast<int>(r.defs.size()) - 1;
    if (n > held) n = held;
    if (n > kMaxDefs) n = kMaxDefs;
    return n < 0 ? 0 : n;
}

int16_t ParseNumberOrSysvar(const World& w, std::string_view text, int robot, bool* overflow) {
    // Cleared first, so the caller may pass an uninitialised flag. It reports number overflow
    // only: an empty or unknown name gives 0 with the flag still false.
    if (overflow) *overflow = false;
    // A leading dot marks a name; anything else, empty text included, is read as a number.
    if (text.empty() || text[0] != '.') {
        // Rounding comes before the range test, so 32767.4 is accepted as 32767 while 32768
        // overflows to 0. The test has to precede the cast, because converting a double that does
        // not fit the integer type is undefined in C++.
        double v = RoundEven(ParseLeadingNumber(text));
        if (!std::isfinite(v) || v < -32768.0 || v > 32767.0) {
            if (overflow) *overflow = true;
            return 0;
        }
        return static_cast<int16_t>(v);
    }
    std::string_view name = text.substr(1);
    if (name.empty()) return 0;
    int16_t result = 0;
    // Sysvar names are plain ASCII, so folding ASCII letters is the whole of "without regard to case".
    const Sysvars& sv = TheSysvars();
    // The sysvar is looked up first and the robot's definitions afterwards, so a definition of the
    // same name wins.
    if (auto it = sv.numberOfName.find(Lower(name)); it != sv.numberOfName.end()) result = it->second;
    if (const Robot* r = RobotOrNull(w, robot)) {
        // Every entry the robot holds, used or not, as the table is searched whole.
        int n = static_cast<int>(r->defs.size()) - 1;
        if (n > kMaxDefs) n = kMaxDefs;
        // Running on past a match lets the last of several equal labels win. This comparison is
        // exact, unlike the sysvar lookup: ".UP" finds "up", but a definition "Food" is not found
        // as ".food".
        for (int i = 1; i <= n; ++i)
            if (r->defs[i].label == name) result = r->defs[i].number;
    }
    return result;
}

std::string NumberToSysvarText(const World& w, int16_t value, int robot) {
    // The plain number is the fallback when no name fits the address.
    std::string result = std::to_string(value);
    // A size that is unset or negative falls back to kMemCells, which keeps the remainder below
    // from dividing by zero.
    const int memSize = w.MemSize > 0 ? w.MemSize : kMemCells;
    // The sign is dropped and the value wrapped to an address: with a size of 1000, the values 5,
    // -5 and 1005 all take the name of address 5. Widening to int first matters for -32768, whose
    // absolute value does not fit 16 bits.
    const int m = std::abs(static_cast<int>(value)) % memSize;
    const Sysvars& sv = TheSysvars();
    // MemSize may be larger than the index array, so the address is checked before it is used.
    if (m < kMemCells) {
        if (int16_t entry = sv.lastEntryOfAddress[m]) result = "." + sv.table[entry].label;
    }
    // A value of 0 is not matched against the robot's definitions; it stays "0" unless a sysvar
    // has that address.
    if (value != 0) {
        if (const Robot* r = RobotOrNull(w, robot)) {
            // Limited to definitions in use, where ParseNumberOrSysvar searches all that are held.
            // The match here is by number, so a leftover entry could otherwise lend its label to
            // an address.
            int n = DefsInUse(*r);
            // A match replaces the sysvar name, and the last matching definition wins, the same
            // precedence as when a name is parsed.
            for (int i = 1; i <= n; ++i)
                if (r->defs[i].number == m) result = "." + r->defs[i].label;
        }
    }
    return result;
}

} // namespace ostrel
