// The text of the DNA help window: a short reference of the commands, the comparisons and the
// sysvars, told by a robot. It is a fixed text, written for this program.
#include "ui/stats/dna_help.h"

namespace ostrel {

namespace {

// Builds an entry's first line from three fields with a tab between them: word, dashes, text. With
// stops at every eighth column in a fixed-pitch font, "add" starts at column 0, its dashes at 8
// and its text at 16, the column where C, S and V also put theirs. A word of eight characters or
// more passes the first stop, so "shootval" pushes the dashes to 16 and the text to 24, out of
// line with its continuation lines. The sysvar names are passed without their leading dot; the
// text itself tells the reader to add it.
std::string E(const std::string& word, const std::string& text) {
    return word + "\t-----\t" + text;
}
// Continues the entry above it. The two leading tabs stand in for E's word and dashes, so the text
// falls under E's text as long as the word ends before the first tab stop. The help box doesn't
// wrap lines, so a long explanation runs off to the right unless it is split over several calls,
// one per displayed line. It also follows V and S lines, whose text starts at the same stop.
// Nothing ties it to its entry but its place in the list, so an entry has to be moved together
// with these lines.
std::string C(const std::string& text) {
    return "\t\t" + text;
}
// Gives a usage example, with the label in the column of E's dashes. "Syntax." is seven
// characters, so from column 8 it ends at 15 and the next tab brings the example to 16, under the
// text of E and C. A label even one character longer would reach the stop at 16 and send the
// example on to 24. The example is plain text that nothing evaluates, so its result must be worked
// out by hand: (15 25 sub) takes the top value 25 from the second value 15, hence the -10 in its
// line.
std::string S(const std::string& text) {
    return "\tSyntax.\t" + text;
}
// Describes one special number that a sysvar accepts, as the list under .shoot does for -1 to -6.
// The number goes in the column of E's dashes and its meaning in the text column: V("-2", ...)
// puts "-2" at column 8 and the text at 16. The value comes in as a string and is copied as it
// stands, minus sign included, so nothing checks it against what the program accepts. It has to
// stay under eight characters or its meaning moves one stop to the right.
std::string V(const std::string& value, const std::string& text) {
    return "\t" + value + "\t" + text;
}
// Sets a remark or a section's introduction one stop in, between the headings, which are bare
// strings at column 0, and the explanations at the second stop. It is meant for lines that belong
// to no entry, so it leaves the word column empty and adds no dashes. A sentence too long for one
// line is carried on by a second call, as in the introduction to the reference variables, where
// the bracket opened in the first line is closed in the second.
std::string T(const std::string& text) {
    return "\t" + text;
}
// The blank line between entries and sections. It is default-constructed, so it holds no
// characters, and each use in the list copies it into an element of its own. DnaHelpText turns
// such an element into a bare CR LF, and the join in DnaHelpWindow::Load into two line breaks in a
// row; two of them together give a wider gap. As a namespace-scope object it must be constructed
// before DnaHelpLines runs, so don't call that function from the initialiser of a static object in
// another source file.
const std::string B;

} // namespace

// Builds the whole list afresh on each call and hands it to the caller by value, so callers share
// no state and may change their copy. Both DnaHelpWindow::Load and DnaHelpText take their lines
// from here, which keeps the window and the plain text the same in wording and order. Only the
// title line depends on `version`; an empty one is accepted and leaves two blanks in a row there.
// Load converts each line with QString::fromStdString, which reads UTF-8, so any character outside
// ASCII added to the text must be stored in that encoding.
std::vector<std::string> DnaHelpLines(const std::string& version) {
    // The order of the elements is the order on screen, and each element must be a single line,
    // since callers add the line ends. Mind the commas: adjacent literals are joined by the
    // compiler, which is how a long sentence is split over two source lines with the blank kept
    // inside the quotes, but a comma left out between two bare headings would silently merge them
    // into one line. The memory locations quoted, such as 1 for .up, 5 for .aimdx and 330 for
    // .tie, are typed in by hand; nothing here looks them up, so a renumbered sysvar needs its
    // example changed too.
    return {
        // Opening
        "\t\t\t\tOstrelRude " + version + " DNA",
        B,
        T("This is a very brief listing of all the DNA commands and how they work"),
        T("Just to keep it interesting it is told from a robot's eye view. HeHe!"),
        B,
        // Commands
        "First here is a reminder of the mathematical operators",
        "These can only be used in the Action step of the DNA. (after START)",
        B,
        E("add", "Adds the top two values on the stack together."),
        C("Both values are taken off the stack and their sum is put back on top."),
        S("(15 25 add) adds 15 to 25 and leaves 40 on the stack"),
        B,
        E("sub", "Subtracts the top value on the stack from the second value on the stack."),
        C("Both values are taken off the stack and the difference is put back on top."),
        S("(15 25 sub) subtracts 25 from 15 and leaves -10 on the stack"),
        B,
        E("mult", "Multiplies the top two values on the stack together."),
        C("Both values are taken off the stack and the product is put back on top."),
        S("(15 25 mult) multiplies 15 by 25 and leaves 375 on the stack"),
        B,
        E("div", "divides the second value on the stack by the top value on the stack."),
        C("The result is rounded to a whole number. Dividing by zero gives me zero, not a headache."),
        S("(150 10 div) divides 150 by 10 and leaves 15 on the stack"),
        B,
        E("rnd", "Generates a random value from 0 to the top value on the stack."),
        C("The top value is taken off the stack and the random value takes its place."),
        S("(150 rnd) leaves a random value from 0 to 150 on the stack"),
        B,
        E("inc", "Increments the value stored in a given memory cell by one."),
        C("The memory location is defined by the top number on the stack which is then deleted."),
        S("(330 inc) increments the value in memory location 330 (.tie)"),
        B,
        E("dec", "Decrements the value stored in a given memory cell by one."),
        C("The memory location is defined by the top number on the stack which is then deleted."),
        S("(2 dec) decrements the value in memory location 2 (.dn)"),
        B,
        E("store", "Stores the #2 value of the stack into the memory location defined by the #1 value."),
        C("The top two stack values are then deleted."),
        S("(55 4 store) stores 55 in memory location 4"),
        B,
        E("angle", "Calculates the angle between my co-ordinates and two other co-ordinates."),
        C("The #2 value is the x co-ordinate and the #1 value is the y co-ordinate."),
        S("(1000 1000 angle) leaves the angle from where the robot is to the co-ordinates 1000, 1000 on the "
          "stack"),
        C("The angle comes back in the same units as .aim, so I can store it straight into .setaim"),
        C("and turn to face the spot. Very handy for chasing things!"),
        B,
        B,
        // Comparisons
        "And here are the Boolean comparisson functions which can also be used in the condition step of the "
        "DNA",
        B,
        E("=", "Compares the top two values on the stack. Returns TRUE when they are exactly equal."),
        E("%=", "Compares the top two values on the stack. Returns TRUE when they are almost equal. +/- 10%"),
        E("!=", "Compares the top two values on the stack. Returns TRUE when they are NOT equal."),
        E("!%=",
          "Compares the top two values on the stack. Returns TRUE when they are NOT almost equal. +/- 10%"),
        E(">", "Compares the top two values on the stack. Returns TRUE when #2 is greater than #1."),
        E("<", "Compares the top two values on the stack. Returns TRUE when #2 is less than #1."),
        B,
        // Sysvars
        "And finally the System Variables which can also be found in the file (sysvars2.21.txt)",
        "Store a value in one of these locations or read a value from it to activate the command",
        "Many of these are READ ONLY! eg. You can't store a meaningful value into .refeye!",
        "There may be a few exceptions to this rule but hey! I have to keep some secrets.",
        B,
        "Each of these labels represents a memory location. Remember to put a dot in front of them.",
        "If you want to read a value the use a star too.",
        "*.refeye will give you the value stored in the mem location represented by the label .refeye.",
        B,
        // 1
        E("up", "Makes me move forwards, in the direction I am facing."),
        E("dn", "Makes me move backwards, away from the direction I am facing."),
        E("sx", "Makes me move sideways to my left."),
        E("dx", "Makes me move sideways to my right."),
        S("(25 .up store) will store a value of 25 in my memory location 1 (.up)"),
        C("I will accelerate by this amount provided my maximum velocity is not exceeded."),
        B,
        // 2
        E("aimsx", "Turns me to the left."),
        E("aimdx", "Turns me to the right."),
        S("(25 .aimdx store) will store a value of 25 in my memory location 5 (.aimdx)"),
        C("I will rotate by this amount. The input value must be in the range of 1 to 1256."),
        E("setaim", "Turns me at once to face the direction stored here, in the same units as .aim."),
        B,
        // 3
        E("shoot", "Fires a shot from my front. What it does depends on the value stored here."),
        E("shootval", "The value that my shot carries into the memory of the robot it hits."),
        E("backshot", "Fires my shot from my back instead of my front, when I store a value here."),
        S("(50 .shoot store) will store a value of 50 in my memory location 7 (.shoot)"),
        C("The value stored in .shoot defines the memory location in which it will strike its target."),
        C("The value stored in .shootval will be transferred into that memory location when the shot hits "
          "another robot"),
        C("A number of specific negative numbers can be used with .shoot."),
        V("-1", "Forces the target robot to fire a -2 (containing some of his energy) shot back toward the "
                "first robot"),
        C("A -1 shot does not require a value to be stored in .shootval."),
        V("-2", "Fires a shot containing some of the robot's energy."),
        V("-3", "Fires a venom shot."),
        V("-4", "Fires a shot containing some of the robot's waste."),
        V("-5", "Poison shot. Cannot be fired voluntarily, only in response to an incoming -1 shot."),
        V("-6", "As -1 but specifically targets body points rather than energy points."),
        B,
        // 4
        C("I can brew my poison and my venom to order."),
        C("They strike a memory location of my choice in the robot they reach, and write a value of my "
          "choice."),
        C("Nasty, I know. But a robot has to eat."),
        E("ploc", "The memory location that my poison strikes in the robot that shot me."),
        C("When nothing is stored here my poison goes for the usual place."),
        E("vloc", "The memory location that my venom strikes in the robot I hit with a venom shot."),
        C("Pick one that hurts, like .up or .aimdx."),
        E("venval", "The value that my venom writes into the location stored in .vloc."),
        C("A victim stuck with the wrong value keeps doing the wrong thing until the venom wears off."),
        B,
        // 5
        E("robage", "How old am I? Returns my own age."),
        E("mass", "How heavy am I? Returns my own mass."),
        E("maxvel", "How fast can I go? Returns my own top speed."),
        E("aim", "Which way am I facing? Returns my own direction."),
        E("eye1 thru eye9", "What can I see? Each eye returns how close the nearest thing in its view is."),
        C("The closer the thing, the bigger the number. Nothing in view returns zero."),
        C("Each eye views a 10 degree arc of the world around me."),
        C("Eye 5 looks straight ahead, where I am facing."),
        C("The reference variables (.refup and the others) are computed from what eye 5 sees."),
        C("Eye 1 looks to my extreme left and eye 9 to my extreme right,"),
        C("each about 45 degrees from the centre. Together they cover my whole front."),
        B,
        // 6
        E("vel", "How fast am I moving forwards? Returns my own speed in the direction I face."),
        E("pain", "How much energy did I just lose? Returns the drop since the last cycle."),
        E("pleas", "How much energy did I just gain? Returns the rise since the last cycle."),
        C("Pain and pleasure are my way of telling whether what I just did was a good idea."),
        B,
        // 7
        E("hitup", "Did something bump into my front? Returns true when it did."),
        E("hitdn", "Did something bump into my back? Returns true when it did."),
        E("hitsx", "Did something bump into my left side? Returns true when it did."),
        E("hitdx", "Did something bump into my right side? Returns true when it did."),
        E("shup", "Was I shot in the front? Returns the kind of shot that hit me there."),
        E("shdn", "Was I shot in the back? Returns the kind of shot that hit me there."),
        E("shsx", "Was I shot on my left side? Returns the kind of shot that hit me there."),
        E("shdx", "Was I shot on my right side? Returns the kind of shot that hit me there."),
        B,
        // 8
        E("edge", "Am I touching the edge of the world? Returns true when I am."),
        E("fixed", "Am I pinned to the spot? Returns true when I am fixed in place."),
        E("fixpos", "Store a true value here and I stay where I am; store zero and I am free to move."),
        B,
        // 9
        E("depth", "How deep am I? Returns my depth below the top of the world."),
        E("daytime", "Is the sun up? Returns true by day and zero by night."),
        E("ypos", "Where am I from top to bottom? Returns my own vertical position."),
        C("Haven't we seen that before somewhere? No matter. Ypos and depth share the same memory address "
          "anyway."),
        E("xpos", "Where am I from left to right? Returns my own horizontal position."),
        B,
        // 10
        E("nrg", "How much energy have I got? Returns my own energy."),
        E("body", "How much body have I got? Returns my own body points."),
        C("Body is stored energy. It is harder to lose than plain energy,"),
        C("and every body point is worth ten energy points."),
        C("The more body I have, the heavier and the tougher I am."),
        E("strbody", "Turns energy into body. Store the amount of energy to convert."),
        E("fdbody", "Turns body back into energy. Store the amount of body to convert."),
        C("Both conversions cost a little, so I should not flip back and forth for fun."),
        B,
        // 11
        E("setboy", "Sets how buoyant I am. A positive value makes me float up, a negative one makes me sink."),
        E("rdboy", "How buoyant am I? Returns my own buoyancy."),
        C("Buoyancy only works when the world has it switched on. The value is kept within -2000 to 2000."),
        B,
        // 12
        E("repro", "Makes me split in two. Store the share of my energy, in percent, that goes to my child."),
        C("My child gets a copy of my DNA, perhaps with a few mutations."),
        E("mrepro", "Like .repro but my child's DNA is copied with extra mutations."),
        C("A good way to try new ideas in a hurry."),
        E("sexrepro", "Makes me reproduce with a partner whose DNA I have been given by a sperm shot."),
        C("My child gets a mix of both our DNA."),
        B,
        // 13
        T("!!TIES!!. These things are cool. I can do so much with them."),
        B,
        E("tie", "Shoots a tie at the robot in front of me. Store the number I want to give the tie."),
        C("If the tie hits, the other robot and I are joined together."),
        C("A tie starts out soft and hardens after a few cycles."),
        E("tienum", "Chooses which of my ties the other tie commands work on."),
        C("Store the number I gave the tie when I shot it."),
        E("deltie", "Cuts the tie whose number I store here."),
        E("tiepres", "Have I got a tie? Returns the number of the tie I made last."),
        C("Zero means I am all alone."),
        E("tieloc", "The memory location that .tieval writes into in the robot at the other end of my tie."),
        E("tieval", "The value that I write through my tie into the location stored in .tieloc."),
        C("This is how joined robots talk to each other and tell each other what to do."),
        C("The value is written at the end of the cycle when both .tieloc and .tieval are set."),
        C("Store a negative location to pass the other robot some of my energy or waste"),
        C("instead of a plain value. Be generous with your friends!"),
        E("tieang", "The angle of the tie chosen with .tienum, as I see it."),
        C("Store here to ask for the angle I want the tie to keep."),
        E("tielen", "The length of the tie chosen with .tienum."),
        E("fixang", "Holds the tie chosen with .tienum at the angle stored here."),
        C("The other robot swings round until the tie points that way."),
        E("fixlen", "Holds the tie chosen with .tienum at the length stored here."),
        C("The other robot is pushed or pulled until the tie is that long."),
        E("stifftie", "How stiff the tie chosen with .tienum is."),
        C("A stiff tie holds its length and angle firmly;"),
        C("a slack one lets the other robot wobble about."),
        E("sharenrg", "Shares my energy with the robots at the other end of my ties."),
        C("Store the share that I want to keep, in percent; the rest is evened out along the ties."),
        E("sharewaste", "Shares my waste with the robots at the other end of my ties."),
        C("A good way to get rid of the stuff, if they don't mind."),
        E("shareshell", "Shares my shell with the robots at the other end of my ties."),
        C("Handy for the cells on the outside of a group."),
        E("shareslime", "Shares my slime with the robots at the other end of my ties."),
        C("Slime makes it hard for other robots to tie on to me."),
        C("If we share it, the whole group stays slippery."),
        C("All the share commands work on every tie I have, not just the one in .tienum."),
        C("Each of them is carried out once per cycle when a value is stored."),
        C("Sharing energy costs me a little on the way, so I should not overdo it."),
        E("multi", "Am I part of a multi-cell organism? Returns true when I am joined by hardened ties."),
        C("Then my friends and I move, turn and live as one."),
        B,
        // 14
        T("The reference variables! This is where I read information about the robot in my eye5 cell. (or "
          "even the last one"),
        T("who used to be in it, as these refvars are never cleared aftr use.)"),
        B,
        E("refup", "How many .up commands do you have in your DNA? Returns the number to me"),
        E("refdn", "How many .dn commands do you have in your DNA? Returns the number to me"),
        E("refsx", "How many .sx commands do you have in your DNA? Returns the number to me"),
        E("refdx", "How many .dx commands do you have in your DNA? Returns the number to me"),
        E("refaimsx", "How many .aimsx commands do you have in your DNA? Returns the number to me"),
        E("refaimdx", "How many .aimdx commands do you have in your DNA? Returns the number to me"),
        E("refshoot", "How many .shoot commands do you have in your DNA? Returns the number to me"),
        E("refeye", "How many times do you read your eyes in your DNA? Returns the number to me"),
        C("Robots of my own kind have the same counts as me, so this is how I spot my family."),
        E("refnrg", "How much energy have you got? Returns the number to me"),
        E("refage", "How old are you? Returns the number to me"),
        E("refaim", "Which way are you facing? Returns the number to me"),
        E("reftie", "How many ties have you got? Returns the number to me"),
        E("refpoison", "How much poison have you got? Returns the number to me"),
        E("refvenom", "How much venom have you got? Returns the number to me"),
        E("reffixed", "Tells me whether the robot in my eye5 is fixed in place."),
        E("refkills", "Tells me how many robots the robot in my eye5 has killed. Beware of big numbers!"),
        B,
        // 15
        T("The personal variables! This is where I read information about myself."),
        T("It would be pretty strange to be able to check your DNA but not my own, wouldn't it?"),
        B,
        E("myup", "How many .up commands do I have in my DNA? Returns the number."),
        E("mydn", "How many .dn commands do I have in my DNA? Returns the number."),
        E("mysx", "How many .sx commands do I have in my DNA? Returns the number."),
        E("mydx", "How many .dx commands do I have in my DNA? Returns the number."),
        E("myaimsx", "How many .aimsx commands do I have in my DNA? Returns the number."),
        E("myaimdx", "How many .aimdx commands do I have in my DNA? Returns the number."),
        E("myshoot", "How many .shoot commands do I have in my DNA? Returns the number."),
        E("myeye", "How many times do I read my eyes in my DNA? Returns the number."),
        E("myties", "How many .tie commands do I have in my DNA? Returns the number."),
        E("mypoison", "How many poison commands do I have in my DNA? Returns the number."),
        E("myvenom", "How many venom commands do I have in my DNA? Returns the number."),
        E("kills", "How many robots have I killed? Returns the number."),
        B,
        // 16
        T("More advanced comunication methods."),
        B,
        E("out1", "Whatever I store here can be read by a robot that sees me, in its .in1."),
        E("out2", "Whatever I store here can be read by a robot that sees me, in its .in2."),
        E("in1", "Reads the .out1 value of the robot in my eye5."),
        E("in2", "Reads the .out2 value of the robot in my eye5."),
        B,
        // 17
        C("But I can also read your most closely guarded secrets if I really want to."),
        B,
        // 18
        E("memloc", "The memory location that I want to read in the robot in my eye5."),
        E("memval", "Returns the value stored in that location of the robot in my eye5."),
        E("tmemloc", "The memory location that I want to read in the robot at the other end of my tie."),
        C("The tie is the one chosen with .readtie."),
        E("tmemval", "Returns the value stored in that location of the robot at the other end of my tie."),
        C("So no secret is safe from a robot that is tied to you."),
        B,
        // 19
        T("Here are some useful commands for combat and waste management."),
        B,
        E("mkslime", "Turns energy into slime. Store the amount to make."),
        E("mkshell", "Turns energy into shell. Store the amount to make."),
        E("slime", "How much slime have I got? Returns my own slime."),
        E("shell", "How much shell have I got? Returns my own shell."),
        E("strvenom", "Turns energy into venom. Store the amount to make."),
        C("I need venom before I can fire a venom shot."),
        C("A robot hit by my venom does what I tell it for a while."),
        E("strpoison", "Turns energy into poison. Store the amount to make."),
        C("Poison is fired at whoever shoots me with a -1 shot."),
        C("It gets them in the place stored in .ploc."),
        E("venom", "How much venom have I got? Returns my own venom."),
        E("poison", "How much poison have I got? Returns my own poison."),
        E("waste", "How much waste have I got? Returns my own waste."),
        C("Waste builds up as I use energy. Too much of it and my memory gets scrambled,"),
        C("so I had better get rid of it now and then."),
        E("pwaste", "How much permanent waste have I got? Returns the number."),
        C("Some of my waste never goes away. It stays with me for good."),
        C("Shooting waste at others only gets rid of the ordinary kind."),
        E("sun", "Am I facing the sun? Returns true when I am pointing straight up."),
        C("Handy for a robot that wants to head for the light at the top of a pond."),
        B,
        // 20
        T("The Tie reference variables! This is where I read information about the robot on the other end of "
          "my tie."),
        B,
        E("readtie", "Chooses which of my ties the tie reference variables read through."),
        C("Store the number I gave the tie when I shot it."),
        E("trefup", "Exactly like .refup but reads through the tie specified in .readtie."),
        E("trefdn", "Exactly like .refdn but reads through the tie specified in .readtie."),
        E("trefsx", "Exactly like .refsx but reads through the tie specified in .readtie."),
        E("trefdx", "Exactly like .refdx but reads through the tie specified in .readtie."),
        E("trefaimsx", "Exactly like .refaimsx but reads through the tie specified in .readtie."),
        E("trefaimdx", "Exactly like .refaimdx but reads through the tie specified in .readtie."),
        E("trefshoot", "Exactly like .refshoot but reads through the tie specified in .readtie."),
        E("trefeye", "Exactly like .refeye but reads through the tie specified in .readtie."),
        E("trefnrg", "Exactly like .refnrg but reads through the tie specified in .readtie."),
        E("trefage", "Exactly like .refage but reads through the tie specified in .readtie."),
        E("trefbody", "How much body have you got, at the other end of my tie? Returns the number to me"),
        E("treffixed", "Exactly like .reffixed but reads through the tie specified in .readtie."),
        E("trefaim", "Exactly like .refaim but reads through the tie specified in .readtie."),
        B,
        B,
        // Closing
        T("Well that is all the stuff that they have given me so far. Maybe I will get more stuff to play "
          "with in later versions!"),
        T("See You later"),
    };
}

// Flattens the lines of DnaHelpLines into one string and ends each with CR LF, the last one
// included. That differs from DnaHelpWindow::Load, which joins the same lines with a lone line
// feed placed between them: two lines "a" and "b" become "a\r\nb\r\n" here but "a\nb" there. Code
// that splits this result at CR LF therefore gets one empty piece after the closing line, which is
// not a line of the help. The version is passed on unchanged, so the same argument gives the same
// text.
std::string DnaHelpText(const std::string& version) {
    // Starts empty and grows by one line per turn of the loop. No separator has to be handled
    // before the first line or after the last, because each line brings its own ending; a list
    // without lines would give an empty string rather than a stray line end.
    std::string text;
    // The vector returned by DnaHelpLines is a temporary, but the range-for binds it to a
    // reference and so keeps it alive until the loop ends; `line` may refer to its elements
    // without copying them. That holds because the function returns by value and is itself the
    // whole range expression. Calling a member on the result that returns a reference into it
    // would not, before C++23, extend the vector's life in the same way. The line end is added to
    // a copy, so the elements stay as they were.
    for (const std::string& line : DnaHelpLines(version))
        text += line + "\r\n";
    // At this point the text ends in CR LF, after the farewell line "\tSee You later". The
    // carriage returns are already in the string, so it should be written to a file in binary
    // mode: a stream in text mode on Windows expands each line feed to CR LF again and would leave
    // CR CR LF at the end of each line.
    return text;
}

} // namespace ostrel
