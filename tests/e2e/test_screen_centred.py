#!/usr/bin/python3
"""The main window is centred on the screen when it is first shown, as the X server has it:
the status bar, which makes the window wider at its first show when the interface font needs
it, does not leave it off centre."""
import sys

import sessions


def centred(built):
    with sessions.own_folder(built) as program:
        window = program.window
        geometry = window.get_geometry()
        origin = window.translate_coords(program.disp.screen().root, 0, 0)
        screen = program.disp.screen()
        off = [2 * -origin.x + geometry.width - screen.width_in_pixels,
               2 * -origin.y + geometry.height - screen.height_in_pixels]
        print("window %dx%d at %d,%d on %dx%d" % (geometry.width, geometry.height, -origin.x,
                                               -origin.y, screen.width_in_pixels,
                                               screen.height_in_pixels))
    # Twice the distance between the centres: one pixel either way for an odd size.
    if any(abs(d) > 1 for d in off):
        return ["the window's centre is %.1f, %.1f pixels off the screen's" % (off[0] / 2,
                                                                            off[1] / 2)]
    return []


if __name__ == "__main__":
    sessions.run([sys.argv[1]], centred, lambda _: "main window")
