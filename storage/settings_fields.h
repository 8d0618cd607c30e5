// The species and physics fields that the settings file and the simulation file both keep, in
// the order both keep them. Each file walks them with a visitor of its own, which writes the
// fields in its form or reads them with its own guards; what else a file holds, and the
// defaults only one file gives, stay with that file.
//
// A visitor has the members Int16, Truth (a -1/0 value in 16 bits), Int32, Single and Double,
// each taking the field (a reference to fill, or a value to write). A second argument is the
// value the field has when a file ends before it; writers ignore it.
#pragma once

#include <cstdint>

#include "storage/settings.h"

namespace ostrel {

// A visitor that writes each field with the stream's member for its type.
template <class Stream, auto PutInt16, auto PutTruth, auto PutInt32, auto PutSingle, auto PutDouble>
struct FieldWriter {
    Stream& out;
    void Int16(int16_t v, int16_t = 0) { (out.*PutInt16)(v); }
    void Truth(int16_t v, int16_t = 0) { (out.*PutTruth)(v); }
    void Int32(int32_t v, int32_t = 0) { (out.*PutInt32)(v); }
    void Single(float v) { (out.*PutSingle)(v); }
    void Double(double v) { (out.*PutDouble)(v); }
};

// A visitor that reads a field only while the file goes on, leaving it as it was (or at its
// default, when it has one) where the file ends. A truth value reads as a 16-bit number.
template <class Stream, auto GetInt16, auto GetInt32, auto GetSingle, auto GetDouble>
struct GuardedFieldReader {
    Stream& in;
    bool More() const { return in.ok() && !in.AtEnd(); }
    void Int16(int16_t& f) {
        if (More()) f = (in.*GetInt16)();
    }
    void Int16(int16_t& f, int16_t absent) {
        f = absent;
        Int16(f);
    }
    void Truth(int16_t& f) { Int16(f); }
    void Truth(int16_t& f, int16_t absent) { Int16(f, absent); }
    void Int32(int32_t& f) {
        if (More()) f = (in.*GetInt32)();
    }
    void Int32(int32_t& f, int32_t absent) {
        f = absent;
        Int32(f);
    }
    void Single(float& f) {
        if (More()) f = (in.*GetSingle)();
    }
    void Double(double& f) {
        if (More()) f = (in.*GetDouble)();
    }
};

// The field's edges and the repopulation that follows the wrap settings.
template <class Settings, class Visitor> void VisitEdgeAndRepopFields(Settings& s, Visitor& v) {
    v.Truth(s.WrapLeftRight);
    v.Truth(s.WrapTopDown);
    v.Int16(s.RepopAmount);
    v.Int16(s.RepopCooldown);
    v.Truth(s.ZeroMomentum);
}

// The indexes 0 .. count - 1, for a file that keeps its species in table order.
struct FirstSpecies {
    int count;
    struct Index {
        int i;
        int operator*() const { return i; }
        Index& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Index& o) const { return i != o.i; }
    };
    Index begin() const { return {0}; }
    Index end() const { return {count > 0 ? count : 0}; }
};

// The physics, then per species its mutation means and its placement, with the costs between.
// `species` lists the indexes of the species the file holds, in file order.
template <class Settings, class Species, class Visitor>
void VisitPhysicsAndSpeciesFields(Settings& s, const Species& species, Visitor& v) {
    v.Int16(s.VegEnergyMode);
    v.Single(s.VegBodyFraction);
    v.Single(s.StaticFriction);
    v.Single(s.KineticFriction);
    v.Truth(s.PlanetEaters);
    v.Single(s.PlanetEatersG);
    v.Double(s.Viscosity);
    v.Double(s.Density);
    for (int i : species) {
        auto& m = s.Specie[i].Mutables;
        v.Int16(m.CopyErrorValueChangePercent);
        v.Int16(m.PointValueChangePercent);
        for (int k = 0; k < kMutationTypes; ++k) {
            v.Single(m.Mean[k]);
            v.Single(m.StdDev[k]);
        }
    }
    for (auto& c : s.Costs)
        v.Single(c);
    for (int i : species) {
        auto& e = s.Specie[i];
        v.Single(e.PlaceLeft);
        v.Single(e.PlaceRight);
        v.Single(e.PlaceTop);
        v.Single(e.PlaceBottom);
    }
}

// Energy shots, the sun thresholds, what saves keep, and the robots' radius.
template <class Settings, class Visitor> void VisitSunAndSaveFields(Settings& s, Visitor& v) {
    v.Truth(s.DontDecayNrgShots, 0);
    v.Int32(s.SunUpThreshold, 500000);
    v.Truth(s.SunUpEnabled, 0);
    v.Int32(s.SunDownThreshold, 1000000);
    v.Truth(s.SunDownEnabled, 0);
    v.Truth(s.SaveWithoutMutations, 0);
    v.Truth(s.KeepLastTenSaves, 0);
    v.Truth(s.FixBotRadius, 0);
}

} // namespace ostrel
