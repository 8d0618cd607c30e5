// Memory cells that the tie, organism, birth and request routines read and write.
#pragma once

namespace ostrel::tiecell {

// Movement and identity
constexpr int kUp = 1, kDn = 2, kSx = 3, kDx = 4;
constexpr int kShoot = 7, kShootVal = 8;
constexpr int kTimer = 12, kAim = 18, kSetAim = 19;
constexpr int kVelScalar = 196, kVelSx = 197, kVelDx = 198, kVelDn = 199, kVelUp = 200;
constexpr int kFixPos = 216, kYPos = 217, kXPos = 219, kKills = 220;

// Reproduction, ties and viruses
constexpr int kRepro = 300, kMRepro = 301, kSexRepro = 302, kFertilized = 303;
constexpr int kNrg = 310, kBody = 311;
constexpr int kTie = 330, kStiffTie = 331;
constexpr int kMkVirus = 335, kDnaLen = 336, kVTimer = 337, kVShoot = 338, kGenes = 339, kDelGene = 340;

// Tie outputs and inputs
constexpr int kTOut1 = 410, kTIn1 = 420;
constexpr int kTrefBody = 437, kTrefXPos = 438, kTrefYPos = 439;
constexpr int kTrefVelMySx = 440, kTrefVelMyDx = 441, kTrefVelMyDn = 442, kTrefVelMyUp = 443;
constexpr int kTrefVelScalar = 444, kTrefVelYourSx = 445, kTrefVelYourDx = 446, kTrefVelYourDn = 447,
              kTrefVelYourUp = 448;
constexpr int kTrefShell = 449;
constexpr int kTieAng = 450, kTieLen = 451, kTieLoc = 452, kTieVal = 453, kTiePres = 454, kTieNum = 455;
constexpr int kTrefUp = 456, kTrefDn = 457, kTrefSx = 458, kTrefDx = 459;
constexpr int kTrefAimDx = 460, kTrefAimSx = 461, kTrefShoot = 462, kTrefEye = 463;
constexpr int kTrefNrg = 464, kTrefAge = 465;
constexpr int kNumTies = 466, kDelTie = 467, kFixAng = 468, kFixLen = 469, kMulti = 470, kReadTie = 471;
constexpr int kTMemVal = 475, kTMemLoc = 476, kTrefFixed = 478, kTrefAim = 479;
constexpr int kTieAng1 = 480, kTieLen1 = 484;
constexpr int kEye1 = 501, kEye9 = 509;

// Stores
constexpr int kShell = 823, kVenom = 825, kPoison = 827;
constexpr int kShareNrg = 830, kShareWaste = 831, kShareShell = 832, kShareSlime = 833;
constexpr int kPLoc = 834, kVLoc = 835, kVenVal = 836;

// Inherited from the parent at a birth, and filled through the birth tie
constexpr int kInheritedFirst = 971, kInheritedLast = 975;
constexpr int kBirthMemoryFirst = 976;

// "No request" marker of the angle cells
constexpr int kUnset = 32000;

} // namespace ostrel::tiecell
