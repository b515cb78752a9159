// What the typings must refuse: tsc reports an error on each line marked "refused", and
// on no other.
import { detect, getCID } from '@quorixgc/vl-marker';

const wrong: number = await getCID(); // refused
const unknownPath: 'flash' = detect(); // refused
getCID({ timeout: '5s' }); // refused
getCID({ timeOut: 5000 }); // refused
vlMarkerClient.getCID = getCID; // refused
export { wrong, unknownPath };
