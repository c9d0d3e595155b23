// Runs at the start of every top-level document of the home view, before the page's own
// scripts. The shell puts the service host, as a string literal, in place of SERVICE_HOST.
(function (host) {
  'use strict';

  // Only the service's own top-level documents; an explicit port is another host.
  if (window.top !== window || location.host !== host) return;

  // Nobody waits for a command; a missing bridge changes nothing.
  function inv(cmd, args) {
    try {
      return window.velkora.invoke(cmd, args || {});
    } catch (e) {
      return undefined;
    }
  }

  // The page's print buttons print through the shell.
  window.print = function () {
    inv('print_page');
  };

  // Links meant for a new window open in this view, ahead of the page's own handlers.
  document.addEventListener('click', function (event) {
    var target = event.target;
    var anchor = target && typeof target.closest === 'function' ? target.closest('a[target="_blank"]') : null;
    if (!anchor) return;
    var href = anchor.href;
    // An SVG link's href is no resolved address.
    if (typeof href !== 'string' || href === '' || anchor.hasAttribute('download')) return;
    event.preventDefault();
    location.href = href;
  }, true);

  // A new window becomes a navigation of this one.
  window.open = function (url) {
    if (url === undefined) return null;
    var text = String(url);
    if (text === '') return null;
    var address;
    try {
      address = new URL(text, document.URL).href;
    } catch (e) {
      return null;
    }
    location.href = address;
    return null;
  };

  // Link ids are signed 64-bit, but the page's numbers are exact only up to 2^53. Where the
  // engine hands a number's own digits on, an id keeps them; a link whose id still cannot be
  // carried exactly is left out, so that choosing it never opens another.
  var exactDigits = typeof JSON.rawJSON === 'function' && typeof JSON.isRawJSON === 'function';
  var INTEGER = /^-?(0|[1-9][0-9]*)$/;
  var INT64_MIN = BigInt('-9223372036854775808');
  var INT64_MAX = BigInt('9223372036854775807');

  function keepDigits(key, value, context) {
    if (!exactDigits || typeof value !== 'number' || Number.isSafeInteger(value)) return value;
    if (!context || typeof context.source !== 'string' || !INTEGER.test(context.source)) return value;
    return JSON.rawJSON(context.source);
  }

  function linkId(record) {
    if (Array.isArray(record)) return record[0];
    return record !== null && typeof record === 'object' ? record.id : undefined;
  }

  // Any other kind of id goes on as it is, for the shell to judge.
  function carriedExactly(record) {
    var id = linkId(record);
    if (typeof id === 'number') return !Number.isInteger(id) || Number.isSafeInteger(id);
    if (exactDigits && JSON.isRawJSON(id)) {
      var digits = BigInt(id.rawJSON);
      return digits >= INT64_MIN && digits <= INT64_MAX;
    }
    return true;
  }

  function exactLinks(links) {
    return Array.isArray(links) ? links.filter(carriedExactly) : links;
  }

  // The saved links, fetched once per document; signed out means none.
  fetch('/links/feed', { credentials: 'same-origin' })
    .then(function (response) {
      if (response.status === 401) return { ok: true, links: [] };
      if (!response.ok) return null;
      return response.text().then(function (text) {
        return JSON.parse(text, keepDigits);
      });
    })
    .then(function (reply) {
      if (reply && reply.ok === true) inv('set_links', { links: exactLinks(reply.links || []) });
    })
    .catch(function () {});

  // The notification mark: the highest number already seen, kept across documents.
  var MARK_KEY = 'velkora-desktop-last';

  function readMark() {
    try {
      var stored = window.localStorage.getItem(MARK_KEY);
      var mark = parseInt(stored === null ? '0' : stored, 10);
      return isNaN(mark) ? 0 : mark;
    } catch (e) {
      return 0;
    }
  }

  function storeMark(mark) {
    try {
      window.localStorage.setItem(MARK_KEY, String(mark));
    } catch (e) {
      // The mark is read again on the next document.
    }
  }

  function field(item, key) {
    return item !== null && typeof item === 'object' ? item[key] : undefined;
  }

  var last = readMark();

  // One reply of the notification feed: its items become notifications, its count the badge.
  function handleFeed(reply) {
    // Without a stored mark the first poll only records the mark and the count, so that a
    // first start does not replay old notifications.
    if (last > 0) {
      if (!Array.isArray(reply.items)) return;
      reply.items.forEach(function (item) {
        inv('notify', { title: field(item, 'title'), body: field(item, 'body') || '' });
      });
    }
    // The mark only grows; a reply without a number leaves it as it was.
    if (Number.isFinite(reply.last) && reply.last > last) last = reply.last;
    storeMark(last);
    // The count goes on unchecked; the shell judges it.
    inv('set_unread', { n: reply.unread });
  }

  function tick() {
    // Asks only for what came after the mark.
    fetch('/notifications/feed?after=' + last, { credentials: 'same-origin' })
      .then(function (response) {
        return response.ok ? response.json() : null;
      })
      .then(function (reply) {
        if (reply && reply.ok === true) handleFeed(reply);
      })
      .catch(function () {});
  }

  // Both timers start now: polls at 2.5 s, 60 s, 120 s, ...; they may overlap.
  setTimeout(tick, 2500);
  setInterval(tick, 60000);
})(SERVICE_HOST);
