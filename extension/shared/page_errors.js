// @ts-check
// The errors the extension gives pages, each with its stable code and the text pages
// see: the rows of protocol/page_errors.h that the extension uses, under the same names
// without their leading k. A plain script, so the bridge's isolated world can load it
// as well as the background's modules; it adds one frozen table to its global.
'use strict';

/** @typedef {{code: string, text: string}} PageError */

globalThis.vlMarkerPageErrors = Object.freeze({
  UnknownMethod: Object.freeze({ code: 'unknown-method', text: 'Unknown method' }),
  NotAnObject: Object.freeze({ code: 'malformed-request', text: 'Request is not a JSON object' }),
  MethodNotText: Object.freeze({ code: 'malformed-request', text: 'Request has no method text' }),
  MessageTooLong: Object.freeze({ code: 'malformed-request', text: 'Message too long' }),
  Internal: Object.freeze({ code: 'internal-error', text: 'Internal error' }),
  NotAllowedByUser: Object.freeze({
    code: 'not-allowed-by-user',
    text: 'The user did not allow this site to read the computer identifier'
  }),
  HostUnavailable: Object.freeze({ code: 'host-unavailable', text: 'vl_marker host unavailable' }),
  HostTooOld: Object.freeze({
    code: 'host-too-old',
    text: 'The vl_marker native host on this computer is too old: update vl_marker'
  }),
  NoIdentifier: Object.freeze({
    code: 'no-identifier', text: 'No identifier is stored for this computer'
  }),
  TooManyRequests: Object.freeze({
    code: 'too-many-requests', text: 'Too many requests from this page'
  }),
  InsecureContext: Object.freeze({
    code: 'insecure-context', text: 'This page is not a secure context: serve it over https'
  })
});
