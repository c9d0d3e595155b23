// window.velkora: the page's one way to the program's commands. The program puts this
// script at the start of top-level documents only; a frame that still runs it gets nothing.
(function (handlerName, maxWaiting, maxQueued) {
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
  const PromiseType = Promise;
  const splice = Function.prototype.call.bind(Array.prototype.splice);
  const tooMany = 'Too many calls waiting to be sent (at most ' + maxQueued + ')';

  // Calls of this document sent and not answered yet: the program takes at most maxWaiting
  // of them. Calls beyond that wait here, in the page's own memory, and go out in order as
  // answers come back, so a burst of calls (a large feed reply) loses none of them. The
  // queue has a bound of its own, so a runaway page fails its calls instead of its process.
  let waiting = 0;
  const queued = [];
  let next = 0;

  function send(key, text) {
    // The key apart from the arguments, so the program checks it before it reads them.
    const answer = post([key, text]);
    waiting += 1;
    let settled = false;
    const done = function () {
      if (settled) return;
      settled = true;
      waiting -= 1;
      sendQueued();
    };
    then(answer, done, done);
    return answer;
  }

  function sendQueued() {
    while (waiting < maxWaiting && next < queued.length) {
      const call = queued[next];
      queued[next] = undefined;
      next += 1;
      then(send(call.key, call.text), call.resolve, call.reject);
    }
    // Sent calls leave the front of the queue, so it holds little more than what still waits.
    if (next === queued.length) {
      queued.length = 0;
      next = 0;
    } else if (next >= 1024 && next * 2 >= queued.length) {
      splice(queued, 0, next);
      next = 0;
    }
  }

  function invoke(command, args) {
    let key;
    let text;
    try {
      key = toText(command);
      text = stringify(args === undefined ? {} : args);
    } catch (error) {
      return rejected(toText(error));
    }
    if (typeof text !== 'string') return rejected('The arguments of ' + key + ' are not JSON');
    if (waiting < maxWaiting && next === queued.length) return send(key, text);
    if (queued.length - next >= maxQueued) return rejected(tooMany);
    return new PromiseType(function (resolve, reject) {
      queued[queued.length] = { key: key, text: text, resolve: resolve, reject: reject };
    });
  }

  Object.defineProperty(window, 'velkora', {
    value: freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})(VELKORA_BRIDGE_HANDLER, VELKORA_BRIDGE_LIMIT, VELKORA_BRIDGE_QUEUE);
