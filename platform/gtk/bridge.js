// window.velkora: the page's one way to the program's commands. The program puts this
// script at the start of top-level documents only; a frame that still runs it gets nothing.
(function (handlerName) {
  'use strict';
  if (window.top !== window) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[handlerName];
  if (!handler) return;
  // Taken before any script of the page runs, so the page cannot swap them later.
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const toText = String;
  const rejected = Promise.reject.bind(Promise);
  const freeze = Object.freeze;

  function invoke(command, args) {
    let message;
    try {
      message = stringify({ command: toText(command), args: args === undefined ? {} : args });
    } catch (error) {
      return rejected(toText(error));
    }
    return post(message);
  }

  Object.defineProperty(window, 'velkora', {
    value: freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})(VELKORA_BRIDGE_HANDLER);
