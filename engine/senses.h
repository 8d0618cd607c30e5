// The senses: the cells the engine writes into a robot's memory for its DNA to read on the next
// run. Contact senses are written as contacts happen; the rest in the robot pass's sense step.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Memory cells of the senses.
namespace sensecell {
constexpr int kBodGain = 194, kBodLoss = 195;
constexpr int kVelDx = 198, kVelUp = 200;
constexpr int kHit = 201, kShFlav = 202, kPain = 203, kPleas = 204;
constexpr int kHitUp = 205, kHitDn = 206, kHitDx = 207, kHitSx = 208;
constexpr int kShAng = 209, kShUp = 210, kShDn = 211, kShDx = 212, kShSx = 213;
constexpr int kEdge = 214, kFixed = 215, kYPos = 217, kDaytime = 218, kXPos = 219;
constexpr int kAim = 18;
constexpr int kNrg = 310, kBody = 311;
constexpr int kSun = 400, kTotalBots = 401, kTotalMySpecies = 402;
constexpr int kMemVal = 473, kMemLoc = 474, kRefFixed = 477;
constexpr int kRefType = 685, kRefMulti = 686, kRefShell = 687, kRefBody = 688, kRefXPos = 689,
              kRefYPos = 690;
constexpr int kRefVelScalar = 695, kRefVelSx = 696, kRefVelDx = 697, kRefVelDn = 698, kRefVelUp = 699;
constexpr int kRefUp = 701; // .refup .. .refeye at 701..708
constexpr int kRefNrg = 709, kRefAge = 710, kRefAim = 711, kRefTie = 712;
constexpr int kRefPoison = 713, kRefVenom = 714, kRefKills = 715;
constexpr int kMyUp = 721; // .myup .. .myeye at 721..728
constexpr int kMyEye = 728;
constexpr int kMyTies = 729, kMyPoison = 730, kMyVenom = 731;
constexpr int kOut1 = 800; // .out1 .. .out10 at 800..809
constexpr int kIn1 = 810;  // .in1 .. .in10 at 810..819
constexpr int kVenom = 825, kPoison = 827;
} // namespace sensecell

void ClearContactSenses(World& w, int n);
void ClearSeenSenses(World& w, int n);
// x, y: the other's centre in whole twips (the caller rounds).
void TouchSense(World& w, int n, float x, float y);
// Robot n takes the view of robot m.
void RobotRefSenses(World& w, int n, int m);
void ShotSense(World& w, int n, float x, float y, int value);
void SunSense(World& w, int n);
void UpdateRobotSenses(World& w, int n);
void RobotRefSenses(World& w, int n, int m);
void ShapeRefSenses(World& w, int n, int k);
void CountOwnCommands(World& w, int n);
int FindSpeciesIndex(const World& w, int n);

// The quadrant cell offset (0 front, 1 back, 2 right, 3 left) of a contact at (x, y), or -1
// when the contact lies exactly on a bound; `f` receives the angle clockwise from the heading.
int ContactQuadrant(const World& w, int n, double x, double y, double* f = nullptr);
// A position in DNA units: coordinate / divisor, brought into 0..31999.
int16_t DnaPosition(double coordinate, double divisor);

} // namespace ostrel
