// Links meant for another window (target "_blank", or Ctrl or Shift held) go to the opener
// module instead of the page. Bubble phase on window, so the page's own handlers run first.
// A view without the bridge still has such clicks cancelled: nothing opens from there.
(function () {
  'use strict';
  if (window.top !== window) return;
  const bridge = window.velkora;
  const invoke = bridge ? bridge.invoke : null;
  const openable = ['http:', 'https:', 'mailto:', 'tel:'];
  const primaryButton = 0;

  function linkTarget(link) {
    if (link.hasAttribute('target')) return link.getAttribute('target');
    const base = document.querySelector('base[target]');
    return base ? base.getAttribute('target') : '';
  }

  function openableLink(event) {
    const start = event.target instanceof Element ? event.target : event.target && event.target.parentElement;
    const link = start ? start.closest('a[href]') : null;
    if (!link) return null;
    let address;
    try {
      address = new URL(link.href, document.baseURI);
    } catch (error) {
      return null;
    }
    return openable.includes(address.protocol) ? { link: link, url: address.href } : null;
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented) return;
    if (event.button !== primaryButton || event.metaKey || event.altKey) return;
    const found = openableLink(event);
    if (!found) return;
    if (linkTarget(found.link) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    event.preventDefault();
    if (!invoke) return;
    try {
      invoke('opener.open_url', { url: found.url }).catch(function () {});
    } catch (error) {
      // Nothing opens; the click is cancelled all the same.
    }
  });
})();
