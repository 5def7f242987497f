// The polars peer of `veltrow-cli summarize --json`: polars' multi-threaded CSV reader takes
// every column as text, and its expressions build the same summary, printed as the same JSON.
//
// usage: node polars_summary.mjs SESSION.csv   (with nodejs-polars in $VELTROW_PEERS)
import { createRequire } from 'node:module';

const require = createRequire(process.env.VELTROW_PEERS + '/');
const pl = require('nodejs-polars');

const TIME = String.raw`^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$`;
const integer = (name) => pl.col(name).cast(pl.Int32, false);

const rows = pl
  .readCSV(process.argv[2], { inferSchemaLength: 0, quoteChar: '"', hasHeader: true })
  .filter(pl.col('Time').str.contains(TIME));
const isSample = pl.col('Record').isIn(['Sample', 'Environment sample']);
const samples = rows.filter(isSample);
const frames = samples
  .groupBy('Time')
  .agg(integer('Wi-Fi signal dBm').min().alias('ws'), integer('Wi-Fi noise dBm').min().alias('wn'));
const pads = samples
  .filter(
    pl.col('Record').eq(pl.lit('Sample'))
      .and(integer('Signal dBm').gtEq(-127))
      .and(integer('Signal dBm').ltEq(20))
      .and(pl.col('Signal observed at').str.contains(TIME)))
  .select(pl.col('Keypad').fillNull('').alias('name'), integer('Signal dBm').alias('v'));
const wifi = (column, name) =>
  frames.filter(pl.col(column).isNotNull()).select(pl.lit(name).alias('name'), pl.col(column).alias('v'));
const series = pl
  .concat([pads, wifi('ws', 'Wi-Fi signal'), wifi('wn', 'Wi-Fi noise')])
  .groupBy('name')
  .agg(pl.col('v').count().alias('points'), pl.col('v').min().alias('min'),
       pl.col('v').mean().alias('mean'), pl.col('v').max().alias('max'));

const times = frames.getColumn('Time').sort();
const summary = {
  frames: frames.height,
  events: rows.height - samples.height,
  disconnects: rows.filter(pl.col('Record').eq(pl.lit('Disconnected'))).height,
  first: times.get(0),
  last: times.get(times.length - 1),
  series: {},
};
for (const s of series.toRecords()) {
  summary.series[s.name] = { points: Number(s.points), min: s.min, mean: s.mean, max: s.max };
}
process.stdout.write(JSON.stringify(summary) + '\n');
