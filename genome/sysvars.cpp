// The sysvar table and the name <-> number lookups.
#include "genome/sysvars.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/numeric.h"
#include "engine/world.h"

namespace ostrel {

namespace {

struct Entry {
    const char* label;
    int16_t number;
};

// In table order. Where an address has two names the second is the one written back.
// clang-format off
constexpr Entry kSysvars[kSysvarCount] = {
    {"up", 1}, {"dn", 2}, {"sx", 3}, {"dx", 4}, {"aimdx", 5}, {"aimright", 5}, {"aimsx", 6}, {"aimleft", 6},
    {"shoot", 7}, {"shootval", 8}, {"robage", 9}, {"mass", 10},
    {"maxvel", 11}, {"timer", 12}, {"aim", 18}, {"setaim", 19}, {"bodgain", 194}, {"bodloss", 195},
    {"velscalar", 196}, {"velsx", 197}, {"veldx", 198}, {"veldn", 199}, {"velup", 200}, {"vel", 200},
    {"hit", 201}, {"shflav", 202}, {"pain", 203}, {"pleas", 204}, {"hitup", 205}, {"hitdn", 206},
    {"hitdx", 207}, {"hitsx", 208}, {"shang", 209}, {"shup", 210}, {"shdn", 211}, {"shdx", 212},
    {"shsx", 213}, {"edge", 214}, {"fixed", 215}, {"fixpos", 216}, {"depth", 217}, {"ypos", 217},
    {"daytime", 218}, {"xpos", 219}, {"kills", 220}, {"hitang", 221}, {"repro", 300}, {"mrepro", 301},
    {"sexrepro", 302}, {"nrg", 310}, {"body", 311}, {"fdbody", 312}, {"strbody", 313}, {"setboy", 314},
    {"rdboy", 315}, {"tie", 330}, {"stifftie", 331}, {"mkvirus", 335}, {"dnalen", 336}, {"vtimer", 337},
    {"vshoot", 338}, {"genes", 339}, {"delgene", 340}, {"thisgene", 341}, {"sun", 400}, {"trefbody", 437},
    {"trefxpos", 438}, {"trefypos", 439}, {"trefvelmysx", 440}, {"trefvelmydx", 441}, {"trefvelmydn", 442},
    {"trefvelmyup", 443},
    {"trefvelscalar", 444}, {"trefvelyoursx", 445}, {"trefvelyourdx", 446}, {"trefvelyourdn", 447},
    {"trefvelyourup", 448}, {"trefshell", 449}, {"tieang", 450}, {"tielen", 451}, {"tieloc", 452},
    {"tieval", 453}, {"tiepres", 454}, {"tienum", 455},
    {"trefup", 456}, {"trefdn", 457}, {"trefsx", 458}, {"trefdx", 459}, {"trefaimdx", 460}, {"trefaimsx", 461},
    {"trefshoot", 462}, {"trefeye", 463}, {"trefnrg", 464}, {"trefage", 465}, {"numties", 466}, {"deltie", 467},
    {"fixang", 468}, {"fixlen", 469}, {"multi", 470}, {"readtie", 471}, {"fertilized", 303}, {"memval", 473},
    {"memloc", 474}, {"tmemval", 475}, {"tmemloc", 476}, {"reffixed", 477}, {"treffixed", 478}, {"trefaim", 479},
    {"tieang1", 480}, {"tieang2", 481}, {"tieang3", 482}, {"tieang4", 483}, {"tielen1", 484}, {"tielen2", 485},
    {"tielen3", 486}, {"tielen4", 487}, {"eye1", 501}, {"eye2", 502}, {"eye3", 503}, {"eye4", 504},
    {"eye5", 505}, {"eye6", 506}, {"eye7", 507}, {"eye8", 508}, {"eye9", 509}, {"refmulti", 686},
    {"refshell", 687}, {"refbody", 688}, {"refxpos", 689}, {"refypos", 690}, {"refvelscalar", 695},
    {"refvelsx", 696},
    {"refveldx", 697}, {"refveldn", 698}, {"refvel", 699}, {"refvelup", 699}, {"refup", 701}, {"refdn", 702},
    {"refsx", 703}, {"refdx", 704}, {"refaimdx", 705}, {"refaimsx", 706}, {"refshoot", 707}, {"refeye", 708},
    {"refnrg", 709}, {"refage", 710}, {"refaim", 711}, {"reftie", 712}, {"refpoison", 713}, {"refvenom", 714},
    {"refkills", 715}, {"myup", 721}, {"mydn", 722}, {"mysx", 723}, {"mydx", 724}, {"myaimdx", 725},
    {"myaimsx", 726}, {"myshoot", 727}, {"myeye", 728}, {"myties", 729}, {"mypoison", 730}, {"myvenom", 731},
    {"out1", 800}, {"out2", 801}, {"out3", 802}, {"out4", 803}, {"out5", 804}, {"in1", 810},
    {"in2", 811}, {"in3", 812}, {"in4", 813}, {"in5", 814}, {"mkslime", 820}, {"slime", 821},
    {"mkshell", 822}, {"shell", 823}, {"strvenom", 824}, {"venom", 825}, {"strpoison", 826}, {"mkpoison", 826},
    {"poison", 827}, {"waste", 828}, {"pwaste", 829}, {"sharenrg", 830}, {"sharewaste", 831},
    {"shareshell", 832}, {"shareslime", 833}, {"ploc", 834}, {"vloc", 835}, {"venval", 836},
    {"paralyzed", 837}, {"poisoned", 838},
    {"backshot", 900}, {"aimshoot", 901}, {"eyef", 510}, {"focuseye", 511}, {"eye1dir", 521}, {"eye2dir", 522},
    {"eye3dir", 523}, {"eye4dir", 524}, {"eye5dir", 525}, {"eye6dir", 526}, {"eye7dir", 527}, {"eye8dir", 528},
    {"eye9dir", 529}, {"eye1width", 531}, {"eye2width", 532}, {"eye3width", 533}, {"eye4width", 534},
    {"eye5width", 535}, {"eye6width", 536}, {"eye7width", 537}, {"eye8width", 538}, {"eye9width", 539},
    {"reftype", 685}, {"totalbots", 401},
    {"totalmyspecies", 402}, {"out6", 805}, {"out7", 806}, {"out8", 807}, {"out9", 808}, {"out10", 809},
    {"in6", 815}, {"in7", 816}, {"in8", 817}, {"in9", 818}, {"in10", 819}, {"tout1", 410},
    {"tout2", 411}, {"tout3", 412}, {"tout4", 413}, {"tout5", 414}, {"tout6", 415}, {"tout7", 416},
    {"tout8", 417}, {"tout9", 418}, {"tout10", 419}, {"tin1", 420}, {"tin2", 421}, {"tin3", 422},
    {"tin4", 423}, {"tin5", 424}, {"tin6", 425}, {"tin7", 426}, {"tin8", 427}, {"tin9", 428}, {"tin10", 429},
};
// clang-format on

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The table with two indexes that give what a scan of it would: the last entry of a name (any
// case) and the last name of an address. Built once, read-only afterwards.
struct Sysvars {
    SysvarTableType table{};
    std::unordered_map<std::string, int16_t> numberOfName;
    std::array<int16_t, kMemCells> lastEntryOfAddress{}; // 0: no name
};

const Sysvars& TheSysvars() {
    static const Sysvars s = [] {
        Sysvars v;
        for (int i = 0; i < kSysvarCount; ++i) {
            const Entry& e = kSysvars[i];
            v.table[i + 1] = LabelNumber{e.label, e.number};
            v.numberOfName[Lower(e.label)] = e.number;
            if (e.number >= 0 && e.number < kMemCells)
                v.lastEntryOfAddress[e.number] = static_cast<int16_t>(i + 1);
        }
        return v;
    }();
    return s;
}

const Robot* RobotOrNull(const World& w, int robot) {
    if (robot < 1 || robot > w.RobotTableTop()) return nullptr;
    return &w.R(robot);
}

} // namespace

const SysvarTableType& SysvarTable() {
    return TheSysvars().table;
}

void BuildSysvarTable() {
    (void)TheSysvars();
}

int DefsInUse(const Robot& r) {
    int n = static_cast<int>(r.nextDef) - 1;
    int held = static_cast<int>(r.defs.size()) - 1;
    if (n > held) n = held;
    if (n > kMaxDefs) n = kMaxDefs;
    return n < 0 ? 0 : n;
}

int16_t ParseNumberOrSysvar(const World& w, std::string_view text, int robot, bool* overflow) {
    if (overflow) *overflow = false;
    if (text.empty() || text[0] != '.') {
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
    if (auto it = sv.numberOfName.find(Lower(name)); it != sv.numberOfName.end()) result = it->second;
    if (const Robot* r = RobotOrNull(w, robot)) {
        // Every entry the robot holds, used or not, as the table is searched whole.
        int n = static_cast<int>(r->defs.size()) - 1;
        if (n > kMaxDefs) n = kMaxDefs;
        for (int i = 1; i <= n; ++i)
            if (r->defs[i].label == name) result = r->defs[i].number;
    }
    return result;
}

std::string NumberToSysvarText(const World& w, int16_t value, int robot) {
    std::string result = std::to_string(value);
    const int memSize = w.MemSize > 0 ? w.MemSize : kMemCells;
    const int m = std::abs(static_cast<int>(value)) % memSize;
    const Sysvars& sv = TheSysvars();
    if (m < kMemCells) {
        if (int16_t entry = sv.lastEntryOfAddress[m]) result = "." + sv.table[entry].label;
    }
    if (value != 0) {
        if (const Robot* r = RobotOrNull(w, robot)) {
            int n = DefsInUse(*r);
            for (int i = 1; i <= n; ++i)
                if (r->defs[i].number == m) result = "." + r->defs[i].label;
        }
    }
    return result;
}

} // namespace ostrel
