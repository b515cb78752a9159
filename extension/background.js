// The extension's background: answers each page's request, checked and bounded by
// page_requests.js, through the one host connection of host_connection.js.
import { askHost } from './host_connection.js';
import { pageAnswer, readPageRequest, refusal, senderOrigin, withinPageLimit } from './page_requests.js';
import './page_errors.js';

const api = globalThis.browser || globalThis.chrome;
const ERRORS = globalThis.vlMarkerPageErrors;
// getCID needs the host to echo ids and give codes.
const GETCID_LEVEL = 2;

async function answerPage(message, sender) {
  const request = readPageRequest(message);
  if (request.refused) return request.refused;
  return withinPageLimit(sender, async () =>
    pageAnswer(await askHost({ method: 'getCID', origin: senderOrigin(sender) }, GETCID_LEVEL)));
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== api.runtime.id) return false;
  answerPage(message, sender).then(sendResponse, () => sendResponse(refusal(ERRORS.Internal)));
  return true;
});
