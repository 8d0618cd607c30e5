// The robot record: one per robot, living or corpse. Hot fields come first; the memory, the
// other large arrays follow; the DNA, the read-cell list and the ancestor ring live on the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "genome/dna_token.h"
#include "genome/mutation_settings.h"

namespace ostrel {

constexpr int kMemCells = 1000;  // addressable cells 1..1000; cell 0 exists and is stored
constexpr int kTieSlots = 10;    // tie table entries 0..10; ties live in 1..9
constexpr int kMaxTies = 9;
constexpr int kAncestorSlots = 500; // ancestor ring entries 0..500
constexpr int kCommandCounts = 20;  // entries 0..20
constexpr int kSkinCells = 13;      // entries 0..13

struct Tie {
    int16_t num = 0;
    int16_t other = 0;     // robot at the other end; 0 or less ends the list
    int16_t otherSlot = 0; // slot of the matching entry in the other robot
    float tieAngle = 0;
    float angleDelta = 0;
    int16_t angleFixed = 0;
    int32_t lengthSet = 0;
    int32_t spare1 = 0;
    int16_t spare2 = 0;
    int16_t lifeCount = 0;
    int16_t spare3 = 0;
    int16_t receiver = 0;
    int16_t flashTransfer = 0;
    int16_t flashMemory = 0;
    int16_t flashShare = 0;
    float restLength = 0;
    float stiffness = 0;
    float damping = 0;
    uint8_t kind = 0; // 0 ordinary, 3 hardened multi-cell bond
};

struct Ancestor {
    int32_t id = 0;
    int32_t newMutations = 0;
    int32_t simId = 0;
};

// A fixed-size array kept on the heap so that a cold table does not widen the record the
// per-robot passes stream through. Copies are deep; an empty one reads as all zeros and
// allocates on the first non-const access.
template <typename T, size_t N> class HeapArray {
  public:
    using Storage = std::array<T, N>;

    HeapArray() = default;
    HeapArray(const HeapArray& o) : p_(o.p_ ? std::make_unique<Storage>(*o.p_) : nullptr) {}
    HeapArray(HeapArray&&) noexcept = default;
    HeapArray& operator=(const HeapArray& o) {
        if (this == &o) return *this;
        if (!o.p_)
            p_.reset();
        else if (p_)
            *p_ = *o.p_;
        else
            p_ = std::make_unique<Storage>(*o.p_);
        return *this;
    }
    HeapArray& operator=(HeapArray&&) noexcept = default;

    static constexpr size_t size() { return N; }
    bool allocated() const { return p_ != nullptr; }

    const T& operator[](size_t i) const { return view()[i]; }
    T& operator[](size_t i) { return data()[i]; }

    const T* begin() const { return view().data(); }
    const T* end() const { return view().data() + N; }
    T* begin() { return data().data(); }
    T* end() { return data().data() + N; }

  private:
    static const Storage& Zeros() {
        static const Storage zeros{};
        return zeros;
    }
    const Storage& view() const { return p_ ? *p_ : Zeros(); }
    Storage& data() {
        if (!p_) p_ = std::make_unique<Storage>();
        return *p_;
    }

    std::unique_ptr<Storage> p_;
};

struct Robot {
    // --- hot: identity, kind flags, motion, stores
    int16_t inuse = 0;
    int16_t veg = 0;
    int16_t corpse = 0;
    int16_t fixed = 0;
    int16_t dead = 0;
    int16_t disableVision = 0;
    int16_t disableDNA = 0;
    int16_t disableMovementSysvars = 0;
    int16_t disableReproduction = 0;
    int16_t virusImmune = 0;
    int16_t multi = 0;
    int16_t newMove = 0;
    int16_t eyesNeeded = 0;
    int16_t paralyzed = 0;
    int16_t poisoned = 0;
    int16_t highlight = 0;
    int16_t shape = 0;
    int16_t spare1 = 0;
    float radius = 0;

    Vector pos;
    Vector bucketPos;
    Vector vel;
    Vector impulse;
    Vector resistImpulse;
    float staticFriction = 0;
    float addedMass = 0;
    float aim = 0;
    Vector aimVector;
    // The cosine and sine of aimTrigOf in double, for the steps that turn the velocity into the
    // robot's frame (see AimCosSin); they hold for that aim alone.
    float aimTrigOf = 0;
    double aimCos = 1, aimSin = 0;
    float skinAim = 0;
    float spin = 0;
    float spare2 = 0;

    float nrg = 0;
    float lastNrg = 0;
    float body = 0;
    float lastBody = 0;
    float organismBody = 0;
    float mass = 0;
    float shell = 0;
    float slime = 0;
    float waste = 0;
    float pwaste = 0;
    float poison = 0;
    float venom = 0;
    float paralyzeCount = 0;
    float numties = 0;
    float poisonCount = 0;
    float buoyancy = 0;
    int16_t decayTimer = 0;
    int32_t kills = 0;
    int16_t poisonLoc = 0;
    int16_t venomLoc = 0;
    int16_t venomVal = 0;
    int32_t vtimer = 0;

    int32_t uniqueId = 0;
    int32_t simId = 0;
    int32_t parentId = 0;
    int32_t age = 0;
    int32_t birthCycle = 0;
    int16_t offspring = 0;
    int16_t mutations = 0;
    int16_t newMutations = 0;
    int16_t genes = 0;
    int16_t generation = 0;
    int16_t dnalen = 0;
    int16_t subSpecies = 0;
    int16_t condCount = 0;
    int32_t nextMutAge = 0;
    int32_t nextMutPos = 0;

    int32_t color = 0;
    int16_t lastUp = 0;
    int16_t lastDn = 0;
    int16_t lastDx = 0;
    int16_t lastSx = 0;
    int32_t virusShot = 0;
    int16_t savedIndex = 0;
    int16_t ancestorHead = 0;
    int16_t fertilized = 0;
    int16_t spermLen = 0;
    int16_t nextDef = 0;
    int16_t readCellCount = 0;

    int32_t lastSeen = 0;
    int16_t lastSeenKind = 0;
    Vector lastSeenPoint;

    // The robot's console window, 0 for none; the host maps the handle to a window.
    int32_t console = 0;

    // --- tie table and counters
    std::array<Tie, kTieSlots + 1> ties{};
    std::array<int16_t, kCommandCounts + 1> commandCounts{};
    std::array<int16_t, kSkinCells + 1> skin{};
    std::array<int16_t, kSkinCells + 1> skinCache{};

    MutationSettings Mutables;

    // --- cold: texts and heap arrays
    std::string lastOwner;
    std::string speciesName;
    std::string mutationLog;
    Dna dna;                        // used from index 1; dna[dnalen] is the end token
    Dna spermDna;
    std::vector<int16_t> geneActive; // entries 0..genes, for watched robots only
    // Entries 1..nextDef-1 are in use; entry 0 is unused. Grown as defs are added, at most 1001.
    std::vector<LabelNumber> defs;

    // --- large fixed arrays; the cold ones (read only at births, storage and speciation) on the heap
    std::array<int16_t, kMemCells + 1> mem{};
    HeapArray<int16_t, kMemCells + 1> readCells;
    HeapArray<Ancestor, kAncestorSlots + 1> ancestors;
};

} // namespace ostrel
