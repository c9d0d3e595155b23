"""The HTML pages of the demo service, made from the templates beside this file.

Values that come from the state are escaped: a test may store any text in a
link or a notification."""

import html
import pathlib
import string

TEMPLATES = pathlib.Path(__file__).resolve().parent / "templates"

NAV = [("/app", "Hari Ini"), ("/notifications", "Notifikasi"), ("/links", "Pautan Saya")]


def template(name):
    return string.Template((TEMPLATES / name).read_text(encoding="utf-8"))


def text(value):
    return html.escape("" if value is None else str(value))


def page(state, current, title, content):
    nav = []
    for path, label in NAV:
        badge = ""
        if path == "/notifications" and state["signed_in"] and _count(state["unread"]):
            badge = f' <span class="badge">{text(state["unread"])}</span>'
        here = ' aria-current="page"' if path == current else ""
        nav.append(f'    <a href="{path}"{here}>{label}{badge}</a>')
    if state["signed_in"]:
        account = (f'<span>{text(state["user"])}</span>'
                   '<form method="post" action="/keluar"><button type="submit">Log keluar</button></form>')
    else:
        account = '<form method="post" action="/masuk"><button type="submit">Log masuk</button></form>'
    return template("layout.html").substitute(
        title=text(title), nav="\n".join(nav), account=account, content=content)


def today(state, query):
    if not state["signed_in"]:
        return page(state, "/app", "Hari Ini · Velkora", template("signed_out.html").substitute())
    latest = list(reversed(state["notifications"]))[:3]
    note = ""
    if query.get("app") and query.get("appv"):
        note = f'Anda menggunakan aplikasi desktop Velkora {text(query["appv"])} ({text(query["app"])}).'
    content = template("today.html").substitute(
        first_name=text(str(state["user"]).split(" ")[0]),
        latest=_notification_list(latest, state),
        links=_link_list(state["links"][:5], compact=True),
        client_note=note)
    return page(state, "/app", "Hari Ini · Velkora", content)


def notifications(state):
    if not state["signed_in"]:
        return page(state, "/notifications", "Notifikasi · Velkora", template("signed_out.html").substitute())
    unread = _count(state["unread"])
    summary = f"{unread} notifikasi belum dibaca." if unread else "Semua notifikasi sudah dibaca."
    content = template("notifications.html").substitute(
        summary=text(summary),
        items=_notification_list(list(reversed(state["notifications"])), state))
    return page(state, "/notifications", "Notifikasi · Velkora", content)


def links(state):
    if not state["signed_in"]:
        return page(state, "/links", "Pautan Saya · Velkora", template("signed_out.html").substitute())
    content = template("links.html").substitute(links=_link_list(state["links"], compact=False))
    return page(state, "/links", "Pautan Saya · Velkora", content)


def link_form(state):
    if not state["signed_in"]:
        return page(state, "/links", "Tambah pautan · Velkora", template("signed_out.html").substitute())
    return page(state, "/links", "Tambah pautan · Velkora", template("link_form.html").substitute())


def download(state):
    return page(state, None, "Muat turun · Velkora", template("download.html").substitute())


def not_found(state):
    return page(state, None, "Tidak dijumpai · Velkora", template("not_found.html").substitute())


def site_page(entry):
    return template("site_page.html").substitute(
        title=text(entry.get("title")), heading=text(entry.get("heading")), text=text(entry.get("text")))


def _count(unread):
    return unread if isinstance(unread, int) and not isinstance(unread, bool) and unread > 0 else 0


def _notification_list(items, state):
    if not items:
        return '    <p class="empty">Tiada notifikasi.</p>'
    newest_unread = _count(state["unread"])
    rows = []
    for index, item in enumerate(items):
        item = item if isinstance(item, dict) else {}
        unread = ' class="unread"' if index < newest_unread else ""
        rows.append(f'      <li{unread}><strong>{text(item.get("title"))}</strong>'
                    f'<span>{text(item.get("body"))}</span></li>')
    return '    <ul class="notes">\n' + "\n".join(rows) + "\n    </ul>"


def _link_list(saved, compact):
    if not saved:
        return '    <p class="empty">Belum ada pautan. Tambah laman yang kerap anda lawati.</p>'
    rows = []
    for link in saved:
        link = link if isinstance(link, dict) else {}
        color = text(link.get("color") or "#616e7c")
        letter = text(link.get("letter") or str(link.get("name", "?"))[:1])
        tags = ""
        if not compact:
            if link.get("shared"):
                tags += ' <span class="tag">Dikongsi</span>'
            if link.get("open_in") == "browser":
                tags += ' <span class="tag">Dibuka dalam pelayar</span>'
        meta = "" if compact else f'<div class="meta">{text(link.get("url"))}</div>'
        rows.append(f'      <li><span class="letter" style="background:{color}">{letter}</span>'
                    f'<div><a href="{text(link.get("url"))}">{text(link.get("name"))}</a>{tags}{meta}</div></li>')
    return '    <ul class="links">\n' + "\n".join(rows) + "\n    </ul>"
