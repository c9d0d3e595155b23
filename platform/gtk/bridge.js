// window.velkora: the page's one way to the program's commands. The program puts this
// script at the start of top-level documents only; a frame that still runs it gets nothing.
(function (handlerName, maxWaiting) {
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
  const then = Function.prototype.call.bind(Promise.prototype.then);
  const freeze = Object.freeze;
  const tooMany = 'Too many calls waiting for an answer (at most ' + maxWaiting + ')';

  // Calls of this document not answered yet; one over the bound fails here, at once.
  let waiting = 0;

  function invoke(command, args) {
    if (waiting >= maxWaiting) return rejected(tooMany);
    let key;
    let text;
    try {
      key = toText(command);
      text = stringify(args === undefined ? {} : args);
    } catch (error) {
      return rejected(toText(error));
    }
    if (typeof text !== 'string') return rejected('The arguments of ' + key + ' are not JSON');
    // The key apart from the arguments, so the program checks it before it reads them.
    const answer = post([key, text]);
    waiting += 1;
    let settled = false;
    const done = function () {
      if (settled) return;
      settled = true;
      waiting -= 1;
    };
    then(answer, done, done);
    return answer;
  }

  Object.defineProperty(window, 'velkora', {
    value: freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})(VELKORA_BRIDGE_HANDLER, VELKORA_BRIDGE_LIMIT);
