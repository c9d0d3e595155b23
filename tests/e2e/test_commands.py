#!/usr/bin/python3
"""Page commands from a service page in the home view: the unread count in the tray
tooltip, desktop notifications, rejected arguments, frames without a bridge; the
views laid out again when the window is resized."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402

TITLE = "Velkora · Orvendel"
RAIL_WIDTH = 64
# The service script's own polls would send the demo's unread count in between.
NO_FEED = {"/notifications/feed": {"status": 503, "body": {"ok": False}}}


class CommandsTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, NO_FEED)

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.notifications.clear()

    def invoke(self, command, args):
        """The command's answer: {"value": ...} or {"error": the rejection's text}."""
        return self.page.outcome(f"return await window.velkora.invoke({command!r}, {args});")

    def tooltip(self):
        return self.env.tray.tooltip_title(self.item)

    def wait_for_tooltip(self, text):
        wait_until(lambda: self.tooltip() == text, 10, message=f"the tooltip {text!r} (now {self.tooltip()!r})")

    def test_set_unread_shows_the_count_in_the_tooltip_and_0_clears_it(self):
        self.assertEqual(self.invoke("set_unread", "{n: 150}"), {"value": None})
        self.wait_for_tooltip("Velkora (150)")
        self.assertEqual(self.invoke("set_unread", "{n: 0}"), {"value": None})
        self.wait_for_tooltip("Velkora")

    def test_notify_reaches_the_notification_server_with_its_title_and_body(self):
        for title, body in (("Mesyuarat dialihkan", "Kini pukul 11:00 pagi di bilik 2."),
                            ("Tiada isi", "")):
            with self.subTest(title=title):
                self.env.notifications.clear()
                self.assertEqual(self.invoke("notify", f"{{title: {title!r}, body: {body!r}}}"), {"value": None})
                (notice,) = self.env.notifications.wait_for(summary=title)
                self.assertEqual(notice.body, body)

    def test_bad_arguments_are_rejected_naming_the_key_and_change_nothing(self):
        self.assertEqual(self.invoke("set_unread", "{n: 5}"), {"value": None})
        self.wait_for_tooltip("Velkora (5)")
        # One case of each kind of refusal; the unit tests hold the whole table.
        cases = [
            ("set_unread", "{n: -1}",
             "invalid args `n` for command `set_unread`: invalid value: integer `-1`, expected u32"),
            ("notify", "{title: 7, body: 'x'}",
             "invalid args `title` for command `notify`: invalid type: integer `7`, expected a string"),
            ("notify", "{title: 'tanpa isi'}",
             "invalid args `body` for command `notify`: command notify missing required key body"),
        ]
        for command, args, error in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.invoke(command, args).get("error"), error)
        # A good notification after them arrives after anything they might have sent.
        self.assertEqual(self.invoke("notify", "{title: 'Penanda', body: 'x'}"), {"value": None})
        self.env.notifications.wait_for(summary="Penanda")
        self.assertEqual([n.summary for n in self.env.notifications.received()], ["Penanda"])
        self.assertEqual(self.tooltip(), "Velkora (5)")

    def test_a_frame_inside_the_service_page_gets_no_bridge(self):
        # Each frame tries every way it might reach the bridge; none may carry a call out.
        frame_script = ("<script>const v = window.velkora; "
                        "if (v) v.invoke('notify', {title: 'dari bingkai', body: location.href});"
                        "fetch('/e2e/frame?bridge=' + typeof v, {cache: 'no-store'});</script>")
        outcome = self.page.run(f"""
            for (const sandbox of [null, 'allow-scripts']) {{
              const frame = document.createElement('iframe');
              if (sandbox) frame.setAttribute('sandbox', sandbox);
              frame.srcdoc = {frame_script!r};
              document.body.append(frame);
            }}
            return typeof window.velkora;""")
        self.assertEqual(outcome, "object")
        reports = lambda: [p for p in self.env.demo.paths_requested() if p.startswith("/e2e/frame?")]  # noqa: E731
        wait_until(lambda: len(reports()) >= 2, 10, message="both frames to report")
        self.assertEqual(sorted(reports())[-2:], ["/e2e/frame?bridge=undefined"] * 2)
        # The frames call before they report; the page's own notification comes after that.
        self.assertEqual(self.invoke("notify", "{title: 'Penanda', body: 'x'}"), {"value": None})
        self.env.notifications.wait_for(summary="Penanda")
        self.assertEqual([n for n in self.env.notifications.received() if n.summary == "dari bingkai"], [])

    def test_resizing_the_window_lays_the_views_out_again(self):
        # The demo's three saved links reached the shell with the page load: the rail is 64 wide.
        def inner_size():
            return tuple(self.page.run("return [window.innerWidth, window.innerHeight];"))

        width, height = self.env.windows.size(self.xid)
        wait_until(lambda: inner_size() == (width - RAIL_WIDTH, height), 10,
                   message=f"the home view {width - RAIL_WIDTH} x {height} (now {inner_size()})")
        for new_width, new_height in ((900, 700), (1100, 640)):
            with self.subTest(size=(new_width, new_height)):
                self.env.windows.resize(self.xid, new_width, new_height)
                wait_until(lambda: self.env.windows.size(self.xid) == (new_width, new_height), 10,
                           message="the window to take the new size")
                wait_until(lambda: inner_size() == (new_width - RAIL_WIDTH, new_height), 10,
                           message=f"the home view {new_width - RAIL_WIDTH} x {new_height} (now {inner_size()})")

    def test_a_page_taller_than_the_view_gets_a_classic_scrollbar(self):
        # An overlay scrollbar takes no width, and its fade repaints the view for seconds after
        # every load and scroll; a classic one takes its width from the page's layout.
        taken = self.page.run("""
            const tall = document.createElement('div');
            tall.style.height = '5000px';
            document.body.append(tall);
            await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
            const width = window.innerWidth - document.documentElement.clientWidth;
            tall.remove();
            return width;""")
        self.assertGreater(taken, 0)


if __name__ == "__main__":
    main()
