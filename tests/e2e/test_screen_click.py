#!/usr/bin/python3
"""A click on the highlighted row shows its family. A row chosen in the reports' order and the
sorting switched on again leave the highlight on another family than the preview's; clicking
it must show that family (name strip and status panel 2) as selecting it with the keyboard
does."""
import sys

import atspi
import sessions
import x11

ROW_HEIGHT = 24
# Vertical faces shown: the reports list "@" faces beside their families, the sorted list
# puts them first, so the two orders differ.
SETTINGS = ("[Show]\r\nRowFont=1\r\nTrueTypeOnly=0\r\nType=0\r\n\r\n"
            "[Window]\r\nTopMost=0\r\n\r\n"
            "[Preview]\r\nMiniPrev=ABC abc\r\nMiniPrevUseFont=0\r\nPreviewSize=12\r\n\r\n"
            ).encode("cp932")


class Layout:
    """Where the list's rows and the name strip are: the list by its accessible name, the
    name column by the header's second section, the strip as the label over the preview."""

    def __init__(self, program):
        self.rows = program.rect(program.find("list", "フォント"))
        self.names = program.header_sections()[1]
        view = program.find("text", "フォントのプレビュー(編集可)").get_parent()
        self.label = next(n for n in atspi.children(view) if n.get_role_name() == "label")


def row_rect(layout, row):
    """The name column of `row` on the screen."""
    return layout.names[0], layout.rows[1] + row * ROW_HEIGHT, layout.names[2], ROW_HEIGHT


def shown(program):
    """What the preview shows: the name strip's text and pixels, and status panel 2's text."""
    label = program.layout.label
    pixels = x11.wait_for_still_pixels(program.disp, program.rect(label))
    return label.get_name(), program.status_panel(2), pixels


def wait_for_change(program, before):
    """What the preview shows once it differs from `before`; `before` if it never does."""
    try:
        return x11.wait_until(lambda: (lambda now: now if now[:2] != before[:2] else None)(
            shown(program)), timeout=5, what="the preview to change")
    except TimeoutError:
        return before


def switch_sorting(program):
    x11.click(program.disp, *x11.centre(program.layout.names))


def rows_now(program, layout, count):
    return [x11.wait_for_still_pixels(program.disp, row_rect(layout, r)) for r in range(count)]


def refresh_unsorted(program, layout, count, sorted_rows=None):
    """Switches sorting off and refreshes: the rows come in the order of the reports."""
    switch_sorting(program)
    x11.key(program.disp, "F5")
    return x11.wait_until(lambda: (lambda rows: rows if rows != sorted_rows else None)(
        rows_now(program, layout, count)), what="the rows in the reports' order")


def click_shows_family(built):
    with sessions.own_folder(built, settings=SETTINGS) as program:
        program.layout = layout = Layout(program)
        count = layout.rows[3] // ROW_HEIGHT
        sorted_rows = rows_now(program, layout, count)
        unsorted_rows = refresh_unsorted(program, layout, count, sorted_rows)
        row = next(r for r in range(count) if unsorted_rows[r] != sorted_rows[r])

        nothing = shown(program)
        x11.click(program.disp, *x11.centre(row_rect(layout, row)))
        first = wait_for_change(program, nothing)
        switch_sorting(program)  # sorted again: the highlighted row holds another family
        x11.wait_until(lambda: x11.grab(program.disp, row_rect(layout, row)) != unsorted_rows[row],
                       what="the sorted order")
        if shown(program)[:2] != first[:2]:
            raise AssertionError("the sorting switch changed the preview")
        x11.click(program.disp, *x11.centre(row_rect(layout, row)))
        clicked = wait_for_change(program, first)
        # Down and Up select the same row with the keyboard: what it shows is the oracle.
        x11.key(program.disp, "Down")
        x11.key(program.disp, "Up")
        x11.wait_until(lambda: shown(program)[:2] != first[:2] or None, timeout=5,
                       what="the keyboard's selection")
        expected = shown(program)
    if clicked[:2] == first[:2]:
        raise AssertionError("a click on the highlighted row left the preview on %r" % first[0])
    if clicked != expected:
        raise AssertionError("the click shows %r, %r; selecting the row shows %r, %r"
                             % (clicked[:2] + expected[:2]))


if __name__ == "__main__":
    sessions.run([sys.argv[1]], click_shows_family, lambda _: "a click on the highlighted row")
