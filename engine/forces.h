// The forces on one robot, its mass and added mass, and the angle helpers shared by the
// interpreter, the ties, the shots and the eyes.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// mass := shell / 200 + body / 1000, held to 1..32000.
void UpdateMass(World& w, int n);
// The fluid carried along with the robot: Density x 0.5 x 4/3 pi x radius^3.
void UpdateAddedMass(World& w, int n);
// Planet eaters, friction, drag, Brownian kick, buoyancy, gravity and thrust, in that order.
void ApplyForces(World& w, int n);
// The drag coefficient by Reynolds number.
float DragCoefficient(const World& w, float speed, float radius);

// Direction from point 1 to point 2, counter-clockwise with y up; in (-pi/2, 3pi/2].
float AngleTo(float x1, float y1, float x2, float y2);
// Into 0..2pi (2pi itself stays).
float NormalizeAngle(float a);
// a - b folded once into -pi..pi.
float AngleDifference(float a, float b);

} // namespace ostrel
