// Showing a loaded arena the way a match shows it, for the arena viewer and
// the drawing tests: the game camera aimed as a view of the arena's camera
// script places it on its first frame, the net with its posts, and one
// frame of the court's render list with the net.
#pragma once

class CNet;

namespace arena
{

// Aims game camera slot 0 as the named view of the loaded camera script
// places it when it starts. The director's framings stand in as they would
// with the players at the court's centre: DEFAULT1 (the broadcast camera
// behind the +z end, 12.6 m up and 36.7 m back, no dolly), DEFAULTPRAC
// (from there toward the practice framing's point, at the view's field of
// view) and DEFAULT3 (its position and look-at point, its field of view
// held to 0.254..0.394).
// False when the script has no such view.
bool AimAtView(const char* name);
// The name of the view the match starts in (the script's STARTCAMERA).
const char* StartView();

// Readies the net of the loaded court: its textures from "TEXTURES" (into
// the court's dictionary), its posts from the court's "NETPOSTS.DFF",
// singles or doubles, at the court's centre. False without the posts'
// model. Release the net's posts and textures before the court.
bool PrepareNet(CNet* net, bool singles);
// One frame through the game camera: cleared to the court's backdrop, the
// court's render list, the net, the lens flares.
void DrawArenaFrame(CNet* net);

} // namespace arena
