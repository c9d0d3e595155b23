// The page's web notifications, shown as desktop notifications through the notification
// module's show command. Whether the page may show them is the bridge's decision alone; a
// view without the bridge keeps the same interface and shows nothing.
(function () {
  'use strict';
  if (window.top !== window) return;
  const bridge = window.velkora;
  const invoke = bridge ? bridge.invoke : null;
  const toText = String;
  const resolved = Promise.resolve.bind(Promise);

  function show(title, body) {
    if (!invoke) return;
    try {
      invoke('notification.show', { title: title, body: body }).catch(function () {});
    } catch (error) {
      // A refused or broken call shows nothing; the page never hears of it.
    }
  }

  class Notification extends EventTarget {
    constructor(title, options) {
      super();
      const settings = options || {};
      this.title = toText(title);
      this.body = settings.body === undefined ? '' : toText(settings.body);
      this.onclick = null;
      this.onshow = null;
      this.onclose = null;
      this.onerror = null;
      show(this.title, this.body);
    }

    close() {}

    static get permission() {
      return 'granted';
    }

    static requestPermission(callback) {
      if (typeof callback === 'function') callback('granted');
      return resolved('granted');
    }
  }

  Object.defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    configurable: true,
    enumerable: false,
  });
})();
